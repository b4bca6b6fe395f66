// What a hostile peer on loopback costs the running server: starts the server program on a
// temporary storage directory and a free loopback port with an administrator, then runs each
// attack for a bounded time (at most 30 s) and prints, per attack: the server's resident size
// before, its peak during the attack and 5 s after the attack's peers have gone; the main
// thread's longest freeze (from the server's "Freeze for N millis" lines, which start above
// 100 ms: "-" when there was none); the CPU seconds it spent (from /proc); the log lines it
// wrote; and the latency of a well-behaved client (a Bearer GET /api/v1/status every 20 ms on its
// own keep-alive connection) during the attack divided by its latency while the server was idle
// (medians, measured in the same run).
//
//   hostile_load [SERVER_PATH [SECONDS [ATTACKS]]]   defaults: the built server, 10 s per attack,
//                                                    every attack (ATTACKS: a regular expression
//                                                    that the names to run contain a match of)
//
// The attacks: in-memory request bodies (large ones, and many just under the per-request bound),
// kit sessions by Bearer, slow bodies (before and after authentication, 30 s), wrong Basic
// passwords in parallel, wrong native logins, a handshake flood on one TLS connection, UDP
// datagrams with an unknown session hash, garbage on a native connection, native connections
// that write handshake requests and never read (one and ten), and one such that reads, 20
// WebSocket viewers that read nothing while messages are posted in their room (30 s), an HTTP
// peer that pipelines requests and reads no answer. An attack is a row of the table in main().
#include "ArgList.h"
#include "BenchHttpConnection.h"
#include "BenchServerProcess.h"
#include "DataFrame.h"
#include "FlatSet.h"
#include "HandshakeRequest.h"
#include "HostPort.h"
#include "LoginRequest.h"
#include "LoginResponse.h"
#include "NetworkMessageType.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace client_server_protocol;

namespace {

const QByteArray Password = "Bench-pass-phrase-7";
const int TimeoutMs = 30000;
const int MaxFramePayloadSize = 8388608;
const qint64 MiB = 1048576;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A blocking TLS connection of one thread.
class TlsClient
{
public:
    bool open(quint16 port)
    {
        m_socket = std::make_unique<QSslSocket>();
        m_socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        m_socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        return m_socket->waitForEncrypted(TimeoutMs);
    }

    // What comes from now on is dropped as it comes.
    void discardReceived() { m_isDiscarding = true; }

    bool isOpen()
    {
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
            return false;
        // Lets the socket notice a close without an event loop.
        m_socket->waitForReadyRead(0);
        take();
        return m_socket->state() == QAbstractSocket::ConnectedState;
    }

    // Writes and waits until the bytes are out, or the peer stopped taking them.
    bool write(const QByteArray& bytes, int timeoutMs = TimeoutMs)
    {
        return m_socket->write(bytes) == bytes.size() && flush(timeoutMs);
    }

    // Waits until what was written is out; false when the peer did not take it in time.
    bool flush(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (hasUnwritten()) {
            if (m_socket->state() != QAbstractSocket::ConnectedState || timer.elapsed() > timeoutMs)
                return false;
            m_socket->waitForBytesWritten(100);
            take();
        }
        return true;
    }

    bool hasUnwritten() const { return m_socket->bytesToWrite() > 0 || m_socket->encryptedBytesToWrite() > 0; }

    // The next HTTP answer framed by its "Content-Length"; empty when none came in time.
    QByteArray readAnswer(int timeoutMs = TimeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        forever {
            const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                const QRegularExpressionMatch length =
                    QRegularExpression(QStringLiteral("\r\nContent-Length: (\\d+)\r\n"),
                                       QRegularExpression::CaseInsensitiveOption)
                        .match(QString::fromLatin1(m_received.left(headEnd + 2)));
                const qsizetype total = headEnd + 4 + (length.hasMatch() ? length.captured(1).toLongLong() : 0);
                if (m_received.size() >= total) {
                    const QByteArray answer = m_received.left(total);
                    m_received.remove(0, total);
                    return answer;
                }
            }
            if (timer.elapsed() > timeoutMs || m_socket->state() != QAbstractSocket::ConnectedState)
                return QByteArray();
            m_socket->waitForReadyRead(100);
            m_received += m_socket->readAll();
        }
    }

    // The next native message; none when none came in time.
    std::unique_ptr<NetworkMessage> readMessage(int timeoutMs = TimeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        forever {
            const DataFrame frame = DataFrame::readFrom(&m_received, MaxFramePayloadSize);
            if (!frame.isNull())
                return std::unique_ptr<NetworkMessage>(NetworkMessage::createFromByteArray(frame.data()));
            if (timer.elapsed() > timeoutMs || m_socket->state() != QAbstractSocket::ConnectedState)
                return nullptr;
            m_socket->waitForReadyRead(100);
            m_received += m_socket->readAll();
        }
    }

    void abort()
    {
        if (m_socket)
            m_socket->abort();
    }

private:
    void take()
    {
        if (m_isDiscarding)
            m_socket->skip(m_socket->bytesAvailable());
        else
            m_received += m_socket->readAll();
    }

    std::unique_ptr<QSslSocket> m_socket;
    QByteArray m_received;
    bool m_isDiscarding = false;
};

// A TLS client on a descriptor of its own, with a small receive buffer, that reads nothing after
// its first answer: a QSslSocket's blocking waits would read on regardless of its buffer size.
class NonReadingTlsClient
{
public:
    ~NonReadingTlsClient()
    {
        if (m_ssl != nullptr)
            SSL_free(m_ssl);
        if (m_context != nullptr)
            SSL_CTX_free(m_context);
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    bool open(quint16 port)
    {
        m_descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        const int receiveBuffer = 64 * 1024;
        // A write that the server does not take within this returns, so that the time is kept.
        const timeval sendTimeout{0, 200000};
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_descriptor < 0
            || ::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer) != 0
            || ::setsockopt(m_descriptor, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout) != 0
            || ::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return false;
        m_context = SSL_CTX_new(TLS_client_method());
        m_ssl = m_context != nullptr ? SSL_new(m_context) : nullptr;
        if (m_ssl == nullptr)
            return false;
        SSL_set_mode(m_ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        SSL_set_fd(m_ssl, m_descriptor);
        return SSL_connect(m_ssl) == 1;
    }

    // Waits for one whole frame; false when the connection ends first.
    bool readFrame()
    {
        QByteArray received;
        char bytes[16384];
        forever {
            const int count = SSL_read(m_ssl, bytes, int(sizeof bytes));
            if (count <= 0)
                return false;
            received.append(bytes, count);
            if (!DataFrame::readFrom(&received, MaxFramePayloadSize).isNull())
                return true;
        }
    }

    bool hasUnwritten() const { return !m_unwritten.isEmpty(); }
    void queue(const QByteArray& bytes) { m_unwritten += bytes; }

    // Writes what the server takes within the send time-out; false once the connection has ended.
    bool write()
    {
        const int count = SSL_write(m_ssl, m_unwritten.constData(), int(m_unwritten.size()));
        if (count > 0) {
            m_unwritten.remove(0, count);
            return true;
        }
        return SSL_get_error(m_ssl, count) == SSL_ERROR_WANT_WRITE;
    }

private:
    int m_descriptor = -1;
    SSL_CTX* m_context = nullptr;
    SSL* m_ssl = nullptr;
    QByteArray m_unwritten;
};

QByteArray framed(const NetworkMessage& message)
{
    return DataFrame(message.toByteArray(false)).toByteArray();
}

QByteArray handshakeFrame()
{
    FlatSet<short> types;
    for (const short type : NetworkMessageType::all())
        types.insert(type);
    return framed(HandshakeRequest(1, 21, HostPort(), types));
}

// The well-behaved client: one Bearer request every 20 ms on its own thread and connection.
class Probe
{
public:
    Probe(quint16 port, const QByteArray& request)
        : m_thread([this, port, request]() { run(port, request); })
    {
    }

    ~Probe()
    {
        m_stop = true;
        m_thread.join();
    }

    // The median latency in ms of the requests answered between the two times.
    double medianMs(Clock::time_point from, Clock::time_point to)
    {
        std::vector<double> ms;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (const auto& sample : m_samples) {
                if (sample.first >= from && sample.first <= to)
                    ms.push_back(sample.second);
            }
        }
        if (ms.empty())
            return -1;
        std::sort(ms.begin(), ms.end());
        return ms.at(ms.size() / 2);
    }

    int failures() const { return m_failures; }

private:
    void run(quint16 port, const QByteArray& request)
    {
        std::unique_ptr<TlsClient> client;
        while (!m_stop) {
            if (!client) {
                client = std::make_unique<TlsClient>();
                if (!client->open(port)) {
                    ++m_failures;
                    client.reset();
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    continue;
                }
            }
            const Clock::time_point start = Clock::now();
            const bool ok = client->write(request) && client->readAnswer().startsWith("HTTP/1.1 200 ");
            const Clock::time_point end = Clock::now();
            if (ok) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_samples.emplace_back(end, std::chrono::duration<double, std::milli>(end - start).count());
            } else {
                ++m_failures;
                client.reset();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_failures{0};
    std::mutex m_mutex;
    std::vector<std::pair<Clock::time_point, double>> m_samples;
    std::thread m_thread;
};

// Runs body on count threads and waits for them.
void inParallel(int count, const std::function<void(int)>& body)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(body, i);
    for (std::thread& thread : threads)
        thread.join();
}

struct Context
{
    bench_support::BenchServer* server = nullptr;
    Probe* probe = nullptr;
    double idleMs = 0;
    double seconds = 10;
    QByteArray bearerToken;
};

// One row: the attack runs its peers for about context.seconds, closes them and returns a note
// of what it did.
struct Attack
{
    const char* name;
    std::function<QByteArray(Context&)> run;
};

// The longest freeze of the main thread that the server logged in the text, in ms; 0 for none.
qint64 longestMainThreadFreezeMs(const QByteArray& log)
{
    static const QRegularExpression freeze(QStringLiteral("Freeze for (\\d+) millis in \"MainThread\""));
    qint64 longest = 0;
    for (QRegularExpressionMatchIterator it = freeze.globalMatch(QString::fromUtf8(log)); it.hasNext();)
        longest = std::max(longest, it.next().captured(1).toLongLong());
    return longest;
}

void printHeader()
{
    std::printf("%-34s %8s %8s %8s %9s %7s %9s %9s   %s\n", "attack", "RSS MiB", "peak", "5 s after", "freeze ms",
                "CPU s", "log lines", "latency x", "what it did");
}

// Runs the attack, sampling the resident size until 5 s after its peers have gone, and prints its row.
void measure(Context& context, const Attack& attack)
{
    bench_support::BenchServer& server = *context.server;
    const qint64 rssBefore = server.residentBytes();
    const double cpuBefore = server.cpuSeconds();
    const QByteArray logBefore = server.log();
    std::atomic<bool> done{false};
    std::atomic<qint64> rssMax{rssBefore};
    std::thread sampler([&]() {
        while (!done) {
            rssMax = std::max<qint64>(rssMax, server.residentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const Clock::time_point start = Clock::now();
    const QByteArray note = attack.run(context);
    const Clock::time_point end = Clock::now();
    // What the server still does for the attack: queued answers, log lines, memory given back.
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    done = true;
    sampler.join();
    const qint64 rssAfter = server.residentBytes();
    const QByteArray logDuring = server.log().mid(logBefore.size());
    const qint64 freezeMs = longestMainThreadFreezeMs(logDuring);
    const double during = context.probe->medianMs(start, end);
    std::printf("%-34s %8.1f %8.1f %8.1f %9s %7.2f %9lld %9.2f   %s\n", attack.name, double(rssBefore) / double(MiB),
                double(rssMax) / double(MiB), double(rssAfter) / double(MiB),
                freezeMs > 0 ? QByteArray::number(freezeMs).constData() : "-", server.cpuSeconds() - cpuBefore,
                static_cast<long long>(logDuring.count('\n')),
                during > 0 && context.idleMs > 0 ? during / context.idleMs : -1.0, note.constData());
    std::fflush(stdout);
}

QByteArray bearerHeader(const Context& context)
{
    return "Authorization: Bearer " + context.bearerToken + "\r\n";
}

// Connections each declare a body of the length and send all of it but the last byte, then wait.
QByteArray bodiesAttack(Context& context, int connections, qint64 length)
{
    const quint16 port = context.server->port();
    const Clock::time_point start = Clock::now();
    std::atomic<int> held{0};
    std::atomic<int> refused{0};
    std::atomic<qint64> sent{0};
    inParallel(connections, [&](int) {
        TlsClient client;
        if (!client.open(port))
            return;
        const QByteArray head = "POST /api/v1/rooms HTTP/1.1\r\nHost: localhost\r\nConnection: keep-alive\r\n"
                                + bearerHeader(context) + "Content-Type: application/json\r\nContent-Length: "
                                + QByteArray::number(length) + "\r\n\r\n";
        if (!client.write(head))
            return;
        const QByteArray piece(int(MiB), ' ');
        qint64 at = 0;
        bool open = true;
        while (at < length - 1 && secondsSince(start) < context.seconds) {
            const qint64 size = std::min<qint64>(piece.size(), length - 1 - at);
            if (!client.write(piece.left(size), 2000) || !client.isOpen()) {
                open = false;
                break;
            }
            at += size;
            sent += size;
        }
        if (open && client.isOpen())
            ++held;
        else
            ++refused;
        while (secondsSince(start) < context.seconds)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        client.abort();
    });
    return QByteArray::number(held.load()) + " held, " + QByteArray::number(refused.load()) + " refused, "
           + QByteArray::number(sent.load() / MiB) + " MiB sent";
}

QByteArray sessionsAttack(Context& context)
{
    TlsClient client;
    if (!client.open(context.server->port()))
        return "no connection";
    const QByteArray request = bench_support::keepAliveRequest("GET", "/api/v1/status", bearerHeader(context));
    QByteArray batch;
    for (int i = 0; i < 100; ++i)
        batch += request;
    const Clock::time_point start = Clock::now();
    qint64 answered = 0;
    while (secondsSince(start) < context.seconds) {
        if (!client.write(batch))
            break;
        for (int i = 0; i < 100; ++i) {
            if (!client.readAnswer().startsWith("HTTP/1.1 200 "))
                return QByteArray::number(answered) + " requests, then a failure";
            ++answered;
        }
    }
    return QByteArray::number(answered) + " requests";
}

// Half the connections unauthenticated on the login route, half with a Bearer; one byte each 5 s.
QByteArray slowBodiesAttack(Context& context, int connections, double seconds)
{
    std::vector<std::unique_ptr<TlsClient>> clients;
    for (int i = 0; i < connections; ++i) {
        auto client = std::make_unique<TlsClient>();
        if (!client->open(context.server->port()))
            break;
        const bool authenticated = i % 2 == 1;
        const QByteArray head = QByteArray(authenticated ? "POST /api/v1/rooms" : "POST /api/v1/login")
                                + " HTTP/1.1\r\nHost: localhost\r\n" + (authenticated ? bearerHeader(context) : QByteArray())
                                + "Content-Type: application/json\r\nContent-Length: 1000000\r\n\r\n{";
        if (!client->write(head))
            break;
        clients.push_back(std::move(client));
    }
    const Clock::time_point start = Clock::now();
    while (secondsSince(start) < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5000));
        for (const auto& client : clients) {
            if (client->isOpen())
                client->write(" ", 1000);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int open = 0;
    for (const auto& client : clients)
        open += client->isOpen() ? 1 : 0;
    for (const auto& client : clients)
        client->abort();
    return QByteArray::number(open) + " of " + QByteArray::number(qsizetype(clients.size())) + " open after "
           + QByteArray::number(seconds, 'f', 0) + " s";
}

QByteArray wrongBasicAttack(Context& context, int connections)
{
    const QByteArray request =
        bench_support::keepAliveRequest("GET", "/api/v1/status", "Authorization: Basic " + QByteArray("admin:wrong-password").toBase64() + "\r\n");
    const Clock::time_point start = Clock::now();
    std::atomic<qint64> answered{0};
    inParallel(connections, [&](int) {
        std::unique_ptr<TlsClient> client;
        while (secondsSince(start) < context.seconds) {
            if (!client) {
                client = std::make_unique<TlsClient>();
                if (!client->open(context.server->port()))
                    return;
            }
            if (!client->write(request) || client->readAnswer().isEmpty()) {
                client.reset();
                continue;
            }
            ++answered;
        }
    });
    return QByteArray::number(double(answered.load()) / secondsSince(start), 'f', 0) + " checks/s";
}

QByteArray wrongNativeLoginAttack(Context& context, int connections)
{
    const Clock::time_point start = Clock::now();
    std::atomic<qint64> answered{0};
    inParallel(connections, [&](int) {
        std::unique_ptr<TlsClient> client;
        int requestId = 2;
        while (secondsSince(start) < context.seconds) {
            if (!client) {
                client = std::make_unique<TlsClient>();
                std::unique_ptr<NetworkMessage> handshake;
                if (!client->open(context.server->port()) || !client->write(handshakeFrame())
                    || (handshake = client->readMessage()) == nullptr) {
                    client.reset();
                    return;
                }
            }
            const QByteArray login = framed(LoginRequest(requestId++, QStringLiteral("admin"), QStringLiteral("wrong-password"),
                                                         ClientType::LinuxDesktop, QString(), false));
            std::unique_ptr<NetworkMessage> answer;
            if (!client->write(login) || (answer = client->readMessage()) == nullptr) {
                client.reset();
                continue;
            }
            if (answer->type() == NetworkMessageType::LoginResponse)
                ++answered;
        }
    });
    return QByteArray::number(double(answered.load()) / secondsSince(start), 'f', 0) + " guesses/s";
}

// Handshakes written as fast as the connection takes them, never read, then the peer leaves.
QByteArray handshakeFloodAttack(Context& context)
{
    TlsClient client;
    if (!client.open(context.server->port()))
        return "no connection";
    QByteArray batch;
    for (int i = 0; i < 1000; ++i)
        batch += handshakeFrame();
    const Clock::time_point start = Clock::now();
    qint64 sent = 0;
    while (secondsSince(start) < std::min(context.seconds, 9.0) && client.write(batch, 2000))
        sent += 1000;
    client.abort();
    return QByteArray::number(sent) + " handshakes";
}

// Native connections that complete their handshake, then write handshake requests back to back
// for the attack's time. One that does not read takes no answer after the handshake's.
QByteArray nativeWritersAttack(Context& context, int connections, bool isReading)
{
    const QByteArray handshake = handshakeFrame();
    QByteArray batch;
    for (int i = 0; i < 1000; ++i)
        batch += handshake;
    const qint64 perBatch = batch.size() / handshake.size();
    const Clock::time_point start = Clock::now();
    std::atomic<qint64> sent{0};
    std::atomic<int> closed{0};
    std::atomic<int> failed{0};
    inParallel(connections, [&](int) {
        if (!isReading) {
            NonReadingTlsClient client;
            if (!client.open(context.server->port())) {
                ++failed;
                return;
            }
            client.queue(handshake);
            while (client.hasUnwritten())
                client.write();
            if (!client.readFrame()) {
                ++failed;
                return;
            }
            while (secondsSince(start) < context.seconds) {
                if (!client.hasUnwritten()) {
                    client.queue(batch);
                    sent += perBatch;
                }
                if (!client.write()) {
                    ++closed;
                    return;
                }
            }
            return;
        }
        TlsClient client;
        if (!client.open(context.server->port()) || !client.write(handshake) || client.readMessage() == nullptr) {
            ++failed;
            return;
        }
        client.discardReceived();
        double left;
        while ((left = context.seconds - secondsSince(start)) > 0) {
            // What the server has not taken yet goes first: the client holds at most one batch.
            const bool out = client.hasUnwritten() ? client.flush(int(left * 1000)) : client.write(batch, int(left * 1000));
            if (out)
                sent += perBatch;
            else if (!client.isOpen()) {
                ++closed;
                return;
            }
        }
        client.abort();
    });
    return QByteArray::number(sent.load()) + " handshakes written, " + QByteArray::number(closed.load())
           + " closed by the server" + (failed > 0 ? ", " + QByteArray::number(failed.load()) + " failed to start" : "");
}

QByteArray udpAttack(Context& context)
{
    QUdpSocket socket;
    QRandomGenerator random(71);
    const int count = 20000;
    const Clock::time_point start = Clock::now();
    int sent = 0;
    for (int i = 0; i < count && secondsSince(start) < context.seconds; ++i) {
        QByteArray hash(20, Qt::Uninitialized);
        QByteArray sealed(64, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(hash.data()), 5);
        random.fillRange(reinterpret_cast<quint32*>(sealed.data()), 16);
        ArgList datagram;
        datagram.appendByteArray(hash);
        datagram.appendByteArray(sealed);
        if (socket.writeDatagram(datagram.data(), QHostAddress::LocalHost, context.server->port()) > 0)
            ++sent;
        // Keeps the socket's buffer from dropping them.
        if (i % 200 == 199)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return QByteArray::number(sent) + " datagrams";
}

QByteArray garbageAttack(Context& context)
{
    TlsClient client;
    if (!client.open(context.server->port()) || !client.write(handshakeFrame()) || client.readMessage() == nullptr)
        return "no native connection";
    QRandomGenerator random(75);
    QByteArray garbage(4096, Qt::Uninitialized);
    const Clock::time_point start = Clock::now();
    qint64 sent = 0;
    while (sent < 64 * MiB && secondsSince(start) < context.seconds) {
        random.fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
        if (!client.write(garbage, 2000)) {
            // Closed by the server: the next connection goes on.
            if (!client.open(context.server->port()) || !client.write(handshakeFrame()) || client.readMessage() == nullptr)
                break;
            continue;
        }
        sent += garbage.size();
    }
    client.abort();
    return QByteArray::number(sent / 1024) + " KiB of garbage";
}

// A WebSocket event stream opened over TLS by hand that reads nothing after the opening answer.
class StreamViewer
{
public:
    bool open(quint16 port, const QByteArray& sessionHex)
    {
        m_socket = std::make_unique<QSslSocket>();
        m_socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        m_socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!m_socket->waitForEncrypted(TimeoutMs))
            return false;
        m_socket->write("GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                        + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                          "Sec-WebSocket-Version: 13\r\nCookie: CalyteUserSessionId="
                        + sessionHex + "\r\n\r\n");
        QElapsedTimer timer;
        timer.start();
        while (m_received.indexOf("\r\n\r\n") < 0 && timer.elapsed() < TimeoutMs
               && m_socket->state() == QAbstractSocket::ConnectedState) {
            m_socket->waitForReadyRead(100);
            m_received += m_socket->readAll();
        }
        const qsizetype end = m_received.indexOf("\r\n\r\n");
        if (end < 0 || !m_received.startsWith("HTTP/1.1 101"))
            return false;
        m_received.remove(0, end + 4);
        return true;
    }

    // Reads all that comes until the server ends the stream or sends nothing for quietMs: the
    // close code the server sent, 0 for none (the stream is still open), -1 for an end without one.
    int drain(int quietMs)
    {
        QElapsedTimer quiet;
        quiet.start();
        while (m_socket->state() == QAbstractSocket::ConnectedState && quiet.elapsed() < quietMs) {
            if (m_socket->waitForReadyRead(100))
                quiet.start();
            m_received += m_socket->readAll();
            const int code = closeCode();
            if (code != 0)
                return code;
        }
        m_received += m_socket->readAll();
        const int code = closeCode();
        return code != 0 ? code : m_socket->state() == QAbstractSocket::ConnectedState ? 0 : -1;
    }

    void abort() { m_socket->abort(); }

private:
    // Steps over the whole frames received; the code of a close frame among them, else 0.
    int closeCode()
    {
        qsizetype at = 0;
        int code = 0;
        while (code == 0 && m_received.size() - at >= 2) {
            const int opcode = quint8(m_received.at(at)) & 0x0f;
            quint64 length = quint8(m_received.at(at + 1)) & 0x7f;
            qsizetype head = 2;
            if (length >= 126) {
                head = length == 126 ? 4 : 10;
                if (m_received.size() - at < head)
                    break;
                length = 0;
                for (qsizetype i = 2; i < head; ++i)
                    length = (length << 8) | quint8(m_received.at(at + i));
            }
            if (quint64(m_received.size() - at - head) < length)
                break;
            if (opcode == 8)
                code = length >= 2 ? (quint8(m_received.at(at + head)) << 8) | quint8(m_received.at(at + head + 1)) : 1005;
            at += head + qsizetype(length);
        }
        m_received.remove(0, at);
        return code;
    }

    std::unique_ptr<QSslSocket> m_socket;
    QByteArray m_received;
};

// What the server holds 5 s after the attack's peers went, above what it held before the attack.
QByteArray residentAfter(Context& context, qint64 rssBefore)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    return "; RSS 5 s after +" + QByteArray::number(double(context.server->residentBytes() - rssBefore) / double(MiB), 'f', 1)
           + " MiB";
}

// Viewers of the administrator's session stop reading once their streams are open, while four
// connections post messages of 2 KiB in a room of the administrator, 200 a second together (the
// same work for every server measured), for the given time; then each viewer reads what is left
// to learn whether the server closed its stream.
QByteArray nonReadingViewersAttack(Context& context, int viewers, double seconds)
{
    const quint16 port = context.server->port();
    const qint64 rssBefore = context.server->residentBytes();
    const QByteArray auth = bearerHeader(context);
    bench_support::KeepAliveTlsConnection setup;
    if (!setup.open(port))
        return "no connection";
    static int roomSerial = 0;
    const QByteArray roomId =
        bench_support::webApiRoomWithNewUser(&setup, auth, "viewed-" + QByteArray::number(++roomSerial), QString::fromLatin1(Password));
    if (roomId.isEmpty())
        return "no room";
    std::vector<std::unique_ptr<StreamViewer>> streams;
    for (int i = 0; i < viewers; ++i) {
        auto viewer = std::make_unique<StreamViewer>();
        if (!viewer->open(port, context.bearerToken))
            return QByteArray::number(i) + " streams opened of " + QByteArray::number(viewers);
        streams.push_back(std::move(viewer));
    }
    const QByteArray post = bench_support::jsonRequest("POST", "/api/v1/rooms/" + roomId + "/messages", auth,
                                                       "{\"content\": \"" + QByteArray(2048, 'v') + "\"}");
    const Clock::time_point start = Clock::now();
    std::atomic<qint64> posted{0};
    inParallel(4, [&](int) {
        bench_support::KeepAliveTlsConnection poster;
        if (!poster.open(port))
            return;
        for (int slot = 0; secondsSince(start) < seconds; ++slot) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(20 * slot));
            if (!poster.exchange(post).startsWith("HTTP/1.1 200 "))
                return;
            ++posted;
        }
    });
    int closed = 0;
    QByteArray codes;
    for (const auto& viewer : streams) {
        const int code = viewer->drain(2000);
        if (code != 0) {
            ++closed;
            if (!codes.contains(QByteArray::number(code)))
                codes += (codes.isEmpty() ? "" : " ") + QByteArray::number(code);
        }
    }
    for (const auto& viewer : streams)
        viewer->abort();
    return QByteArray::number(posted.load()) + " posts, " + QByteArray::number(closed) + " of "
           + QByteArray::number(viewers) + " streams closed" + (codes.isEmpty() ? "" : " (" + codes + ")")
           + residentAfter(context, rssBefore);
}

// Requests for a page of 500 messages of 2 KiB (about 1.3 MB of JSON) written back to back on one
// connection that never reads an answer: its socket buffers a few KiB of what comes, then leaves
// the rest in the system's buffers.
QByteArray nonReadingPipelinerAttack(Context& context)
{
    const quint16 port = context.server->port();
    const QByteArray auth = bearerHeader(context);
    bench_support::KeepAliveTlsConnection setup;
    if (!setup.open(port))
        return "no connection";
    const QByteArray roomId =
        bench_support::webApiRoomWithNewUser(&setup, auth, "paged", QString::fromLatin1(Password));
    const QByteArray post = bench_support::jsonRequest("POST", "/api/v1/rooms/" + roomId + "/messages", auth,
                                                       "{\"content\": \"" + QByteArray(2048, 'p') + "\"}");
    for (int i = 0; i < 500; ++i) {
        if (roomId.isEmpty() || !setup.exchange(post).startsWith("HTTP/1.1 200 "))
            return "no room of messages";
    }
    const QByteArray request =
        bench_support::keepAliveRequest("GET", "/api/v1/rooms/" + roomId + "/messages?limit=500", auth);
    // The page made once before: what the server keeps of it is not the attack's.
    if (!setup.exchange(request).startsWith("HTTP/1.1 200 "))
        return "no page";
    const qint64 rssBefore = context.server->residentBytes();
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), context.server->port());
    if (!socket.waitForEncrypted(TimeoutMs))
        return "no connection";
    socket.setReadBufferSize(4096);
    QByteArray batch;
    for (int i = 0; i < 100; ++i)
        batch += request;
    const Clock::time_point start = Clock::now();
    qint64 written = 0;
    double stoppedAt = -1;
    while (secondsSince(start) < context.seconds && socket.state() == QAbstractSocket::ConnectedState) {
        if (stoppedAt < 0 && socket.bytesToWrite() + socket.encryptedBytesToWrite() == 0) {
            socket.write(batch);
            written += 100;
        }
        socket.waitForBytesWritten(100);
        // Nothing taken for 2 s: the server no longer reads.
        if (stoppedAt < 0 && socket.bytesToWrite() + socket.encryptedBytesToWrite() > 0) {
            QElapsedTimer stalled;
            stalled.start();
            while (stalled.elapsed() < 2000 && socket.bytesToWrite() + socket.encryptedBytesToWrite() > 0
                   && socket.state() == QAbstractSocket::ConnectedState)
                socket.waitForBytesWritten(100);
            if (socket.bytesToWrite() + socket.encryptedBytesToWrite() > 0)
                stoppedAt = secondsSince(start) - 2;
        }
    }
    const bool open = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    return QByteArray::number(written) + " requests written"
           + (stoppedAt >= 0 ? ", not read after " + QByteArray::number(stoppedAt, 'f', 1) + " s" : QByteArray(", all read"))
           + (open ? "" : ", closed by the server") + residentAfter(context, rssBefore);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A write to a connection the server has closed fails instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    const QStringList args = app.arguments();
    const QString serverPath = args.size() > 1 ? args.at(1) : QStringLiteral(CALYTE_SERVER_PATH);
    const double seconds = args.size() > 2 ? std::clamp(args.at(2).toDouble(), 1.0, 30.0) : 10.0;
    const QRegularExpression filter(args.value(3));

    bench_support::BenchServer server;
    if (!server.start(serverPath, Password))
        return 2;
    Context context;
    context.server = &server;
    context.seconds = seconds;
    {
        TlsClient client;
        if (!client.open(server.port()) || !client.write(bench_support::keepAliveRequest("POST", "/api/v1/login", "Content-Type: application/json\r\n",
                                                                   "{\"userName\": \"admin\", \"password\": \"" + Password + "\"}")))
            return 2;
        const QByteArray login = client.readAnswer();
        const QRegularExpressionMatch cookie =
            QRegularExpression(QStringLiteral("CalyteUserSessionId=([0-9a-f]+);")).match(QString::fromLatin1(login));
        if (!cookie.hasMatch()) {
            std::fprintf(stderr, "no login:\n%s\n", login.constData());
            return 2;
        }
        context.bearerToken = cookie.captured(1).toLatin1();
    }
    Probe probe(server.port(), bench_support::keepAliveRequest("GET", "/api/v1/status", bearerHeader(context)));
    context.probe = &probe;
    const Clock::time_point idleStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    context.idleMs = probe.medianMs(idleStart, Clock::now());
    std::printf("server %s, %.0f s per attack, idle probe latency %.3f ms\n", qPrintable(serverPath), seconds,
                context.idleMs);
    printHeader();

    const std::vector<Attack> attacks = {
        {"in-memory bodies 8 x 128 MiB", [](Context& c) { return bodiesAttack(c, 8, 128 * MiB); }},
        {"in-memory bodies 24 x 16 MiB", [](Context& c) { return bodiesAttack(c, 24, 16 * MiB); }},
        {"kit sessions by Bearer", [](Context& c) { return sessionsAttack(c); }},
        {"slow bodies 600, 1 B / 5 s", [](Context& c) { return slowBodiesAttack(c, 600, 30); }},
        {"wrong Basic passwords x64", [](Context& c) { return wrongBasicAttack(c, 64); }},
        {"wrong native logins x16", [](Context& c) { return wrongNativeLoginAttack(c, 16); }},
        {"handshake flood, one TLS", [](Context& c) { return handshakeFloodAttack(c); }},
        {"UDP, unknown session hash", [](Context& c) { return udpAttack(c); }},
        {"garbage on a native conn", [](Context& c) { return garbageAttack(c); }},
        {"native handshakes, 1 not reading", [](Context& c) { return nativeWritersAttack(c, 1, false); }},
        {"native handshakes, 10 not reading", [](Context& c) { return nativeWritersAttack(c, 10, false); }},
        {"native handshakes, 1 reading", [](Context& c) { return nativeWritersAttack(c, 1, true); }},
        {"WebSocket viewers x20, unread", [](Context& c) { return nonReadingViewersAttack(c, 20, 30); }},
        {"HTTP pipeliner, unread", [](Context& c) { return nonReadingPipelinerAttack(c); }},
    };
    for (const Attack& attack : attacks) {
        if (QString::fromLatin1(attack.name).contains(filter))
            measure(context, attack);
    }

    std::printf("probe failures: %d\n", probe.failures());
    server.stop();
    return 0;
}
