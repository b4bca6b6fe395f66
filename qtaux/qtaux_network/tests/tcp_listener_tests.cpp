/*
 * Drives a TCP listener over real loopback connections and checks how it tells protocols apart by
 * a socket's first bytes, runs TLS, and hands the socket on through one of three signals or closes
 * it. The fixture makes listeners on free ports, records each socket handed on, and can give the
 * listener separate threads for detection and encryption; many cases run both with and without
 * them. Clients live mostly in the test's own thread, so waits must serve its event loop for both
 * ends to progress. Where that loop must stand still, a case uses raw sockets, semaphores or a
 * client thread.
 */
#include "EpollEventDispatcher.h"
#include "LogCapture.h"
#include "SslCertificateFactory.h"
#include "TcpListener.h"
#include "TestCertificates.h"
#include "TestUtil.h"
#include "TlsServerSocket.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QSemaphore>
#include <QSslSocket>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::TestCertificates;
using test_support::waitFor;

namespace {

// How long a step of a case must stay undecided before its next bytes are sent.
constexpr int kUndecidedCheckMillis = 150;

// One socket as a signal delivered it. The guarded pointer turns null when the socket is deleted,
// so a test may delete it, or let it delete itself, and the record stays usable.
struct Handed
{
    QString kind;
    QPointer<QTcpSocket> socket;
    // Which of the fixture's listeners handed it on, in the order they were made.
    int listenerIndex = -1;
};

// A thread with an event loop, as a server's socket threads are; its loop ends after what was
// posted to it before.
class SocketThread : public QThread
{
public:
    // On the dispatcher of the server's socket threads, or on Qt's own.
    explicit SocketThread(bool isEpoll = false)
        : m_context(new QObject())
    {
        // Moved before the thread starts, so that whatever is posted to this object runs in the
        // new thread. A dispatcher, too, has to be in place before the thread's event loop begins.
        m_context->moveToThread(this);
        if (isEpoll)
            EpollEventDispatcher::install(this);
        start();
    }
    ~SocketThread() override
    {
        // Queued rather than called directly: exit() then runs in the thread behind the calls
        // already posted to m_context. Only after wait() has returned is no thread left that could
        // still be using the object deleted next.
        QMetaObject::invokeMethod(m_context, [this] { exit(0); }, Qt::QueuedConnection);
        wait();
        delete m_context;
    }
    QObject* context() const { return m_context; }

protected:
    void run() override
    {
        // Runs the event loop until exit(). OpenSSL keeps state per thread, and it is released
        // here, at the last point that still runs in this thread.
        QThread::run();
        OPENSSL_thread_stop();
    }

private:
    QObject* m_context;
};

// Owns the listeners, their socket threads and the record of handed-on sockets. Helpers wait with
// waitFor(), which keeps the listener in this thread working meanwhile.
class TcpListenerTest : public ::testing::Test
{
protected:
    void SetUp() override { TestCertificates::install(); }

    void TearDown() override
    {
        // Sockets a test has already deleted read as null here, and deleting null does nothing.
        for (const Handed& handed : m_handed)
            delete handed.socket.data();
        // Listeners go before the threads, because the function given to them reaches into
        // m_socketThreads and their sockets may still be at work there.
        m_listeners.clear();
        m_socketThreads.clear();
    }

    // Sockets made, detected and encrypted in two threads of their own, from now on.
    void useSocketThreads()
    {
        // Has to come before makeListener(), which sets the thread choice only if m_socketThreads
        // is not empty at that moment.
        for (int i = 0; i < 2; ++i)
            m_socketThreads.push_back(std::make_unique<SocketThread>());
    }

    // Port 0 lets the system choose a free one, to be read from serverPort(). The fixture keeps
    // ownership; the pointer returned is valid until m_listeners is cleared.
    TcpListener* makeListener(const SslCertificateChain& chain = TestCertificates::localhost(), quint16 port = 0)
    {
        m_listeners.push_back(
            std::make_unique<TcpListener>(HostPort(QStringLiteral("127.0.0.1"), port), chain, nullptr));
        TcpListener* listener = m_listeners.back().get();
        // Taken from m_chains, not m_listeners: a test may clear the listeners and make new ones,
        // while the chains only grow. The index therefore stays unique and finds the chain a
        // listener was made with.
        const int listenerIndex = int(m_chains.size());
        m_chains.append(chain);
        if (!m_socketThreads.empty()) {
            // Threads are taken in turn: of two, the first pick gives 1 % 2 = 1, the second 2 % 2
            // = 0. The running total also tells a test how many sockets have been given a thread.
            listener->setSocketThreads([this] {
                m_picks.fetch_add(1);
                return m_socketThreads.at(m_picks.load() % m_socketThreads.size())->context();
            });
        }
        // Makes one slot per signal, each bound to its kind and to this listener's index. The
        // slots have no receiver object, so they run directly in the thread that emits; m_handed
        // has no lock and relies on that being the test's thread.
        const auto record = [this, listenerIndex](const char* kind) {
            return [this, kind, listenerIndex](QTcpSocket* socket) {
                m_handed.append({QString::fromLatin1(kind), socket, listenerIndex});
            };
        };
        QObject::connect(listener, &TcpListener::newDataFrameConnection, record("DataFrame"));
        QObject::connect(listener, &TcpListener::newHttpConnection, record("Http"));
        QObject::connect(listener, &TcpListener::newWebSocketConnection, record("WebSocket"));
        return listener;
    }

    static std::unique_ptr<QSslSocket> connectClient(const TcpListener* listener, bool encrypted)
    {
        auto client = std::make_unique<QSslSocket>();
        // The client connects to an IP address, so the name to check the certificate against has
        // to be given separately.
        client->setPeerVerifyName(QStringLiteral("localhost"));
        if (encrypted) {
            client->connectToHostEncrypted(QStringLiteral("127.0.0.1"), listener->serverPort());
            // EXPECT rather than ASSERT, since this function returns a value: on failure the
            // client is still returned and the test goes on.
            EXPECT_TRUE(waitFor([&] { return client->isEncrypted(); })) << client->errorString().toStdString();
        } else {
            client->connectToHost(QStringLiteral("127.0.0.1"), listener->serverPort());
            EXPECT_TRUE(waitFor([&] { return client->state() == QAbstractSocket::ConnectedState; }));
        }
        return client;
    }

    static void send(QSslSocket* client, const QByteArray& bytes)
    {
        // Without flush() the bytes would wait for the event loop, and two chunks sent in a row
        // could leave as one.
        client->write(bytes);
        client->flush();
    }

    static bool waitForClosed(QSslSocket* client, int timeoutMs = 5000)
    {
        return waitFor([&] { return client->state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }

    QList<Handed> m_handed;
    std::vector<std::unique_ptr<TcpListener>> m_listeners;
    QList<SslCertificateChain> m_chains;
    std::vector<std::unique_ptr<SocketThread>> m_socketThreads;
    // Atomic, so that the count may be read in one thread while a socket is being assigned in
    // another.
    std::atomic<int> m_picks{0};
};

// Each case in the listener's thread, and with detection and TLS in socket threads.
class TcpListenerThreadsTest : public TcpListenerTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The threads are made before the test body, and so before its first makeListener().
    void SetUp() override
    {
        TcpListenerTest::SetUp();
        if (GetParam())
            useSocketThreads();
    }
};

// The generated name ends each test's name and shows in which of the two arrangements it failed.
INSTANTIATE_TEST_SUITE_P(Threads, TcpListenerThreadsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("SocketThreads") : std::string("ListenerThread");
                         });

// One row of the detection table. Exactly one of handedAs and refusal is set, and the test
// branches on handedAs.
struct DetectionCase
{
    const char* name;
    bool insideTls;
    // Sent one after another; the socket must stay undecided until the last one.
    QList<QByteArray> chunks;
    // The signal that hands the socket on, or the critical line of the refusal.
    const char* handedAs;
    const char* refusal;
};

// Pads head with fill up to size bytes in total; size must not be smaller than head.
QByteArray filled(const QByteArray& head, qsizetype size, char fill)
{
    QByteArray bytes = head;
    bytes.append(size - head.size(), fill);
    return bytes;
}

// Header lines of exactly size bytes, none of them the blank line.
QByteArray headerLines(qsizetype size)
{
    // For 32768 bytes: the request line takes 16, then 511 filler lines of 62 + 2 = 64 bytes bring
    // it to 32720, and 48 bytes of 'g' fill the rest. That last line has no line end, so one more
    // byte can pass the limit without completing a blank line.
    QByteArray bytes = "GET / HTTP/1.1\r\n";
    while (bytes.size() + 64 <= size)
        bytes += filled("X-Filler: ", 62, 'f') + "\r\n";
    return filled(bytes, size, 'g');
}

}  // namespace

TEST_P(TcpListenerThreadsTest, HandsOnOrRefusesEachSocketByItsFirstBytes)
{
    const char* nonEncrypted = "DataFrame protocol on non-encrypted socket is not supported \"127.0.0.1\"";
    const char* unknown = "Unknown protocol on \"127.0.0.1\"";
    const char* alreadyEncrypted = "Trying to initiate SSL-Handshake on already encrypted socket, aborting connection...";
    const QByteArray frame = "XPDEVDF:\x00\x00\x00\x01\x00\x00\x00\x00z";
    // The explicit length keeps the zero bytes, at which a conversion from a plain literal would
    // stop.
    const QByteArray clientHello("\x16\x03\x01\x00\x30\x01\x00\x00\x2c\x03\x03", 11);
    // Where a row is split shows when the decision falls. "POS" is 3 bytes and stays open, while
    // "PATCH /a" and "HELLO123" have exactly 8 and are decided at once. A GET waits for its blank
    // line, unless both upgrade lines were seen before it. Those two lines match in any letter
    // case but only as whole lines: a further token or an extra blank makes the request plain
    // HTTP. At 32768 bytes a GET is still open, and one byte more refuses it.
    const std::vector<DetectionCase> cases = {
        {"framed protocol without TLS", false, {frame}, nullptr, nonEncrypted},
        {"framed protocol inside TLS", true, {"XPDEV", frame.mid(5)}, "DataFrame", nullptr},
        {"GET without upgrade, at its blank line", false, {"GET / HTTP/1.1\r\nHost: a\r\n", "\r\n"}, "Http", nullptr},
        {"GET inside TLS, at its blank line", true, {"GET / HTTP/1.1\r\n", "Host: a\r\n\r\n"}, "Http", nullptr},
        {"WebSocket lines in any case, before the blank line",
         false,
         {"GET /ws HTTP/1.1\r\nHost: a\r\nupgrade: WebSocket\r\n", "CONNECTION: upgrade\r\n"},
         "WebSocket",
         nullptr},
        {"WebSocket inside TLS", true, {"GET /ws HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"}, "WebSocket",
         nullptr},
        {"connection line with a further token",
         false,
         {"GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n", "\r\n"},
         "Http",
         nullptr},
        {"upgrade line with an extra blank",
         false,
         {"GET /ws HTTP/1.1\r\nUpgrade:  websocket\r\nConnection: Upgrade\r\n", "\r\n"},
         "Http",
         nullptr},
        {"POST from its first 8 bytes", false, {"POS", "T /abc"}, "Http", nullptr},
        {"PATCH from its first 8 bytes", true, {"PATCH /a"}, "Http", nullptr},
        {"method in lower case", false, {"get / HTTP/1.1\r\n\r\n"}, nullptr, unknown},
        {"anything else", false, {"HELLO123"}, nullptr, unknown},
        {"ClientHello inside TLS", true, {clientHello}, nullptr, alreadyEncrypted},
        {"32769 bytes without a line feed", false, {filled("GET /", 32768, 'a'), "a"}, nullptr, unknown},
        {"32769 header bytes without the blank line", false, {headerLines(32768), "\r"}, nullptr, unknown},
        {"32769 header bytes inside TLS", true, {headerLines(32768), "\n"}, nullptr, unknown},
    };

    // One listener serves all rows, so a refusal must also leave it able to take the next
    // connection.
    TcpListener* listener = makeListener();
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_handed.clear();
        LogCapture log;
        std::unique_ptr<QSslSocket> client = connectClient(listener, c.insideTls);
        QByteArray sent;
        for (qsizetype i = 0; i < c.chunks.size(); ++i) {
            send(client.get(), c.chunks.at(i));
            // Collects the whole stream, to be compared with what the receiver of the socket can
            // read.
            sent += c.chunks.at(i);
            // No check follows the last chunk, because that is the one that decides.
            if (i + 1 == c.chunks.size())
                break;
            // Serves events long enough for the chunk to arrive and be examined; without this the
            // next chunk could join it and the check for a decision made too early would prove
            // nothing.
            processEventsFor(kUndecidedCheckMillis);
            ASSERT_TRUE(m_handed.isEmpty()) << "decided after chunk " << i;
            ASSERT_EQ(client->state(), QAbstractSocket::ConnectedState) << "closed after chunk " << i;
        }
        if (c.handedAs != nullptr) {
            ASSERT_TRUE(waitFor([&] { return !m_handed.isEmpty(); }));
            ASSERT_EQ(m_handed.size(), 1);
            // A copy of the record; the guarded pointer in m_handed still follows the socket when
            // it is deleted below.
            const Handed handed = m_handed.first();
            EXPECT_EQ(handed.kind, QString::fromLatin1(c.handedAs));
            auto* socket = qobject_cast<TlsServerSocket*>(handed.socket.data());
            ASSERT_NE(socket, nullptr);
            EXPECT_EQ(socket->isEncrypted(), c.insideTls);
            // Nothing of the stream was consumed.
            EXPECT_TRUE(waitFor([&] { return socket->bytesAvailable() >= sent.size(); }));
            EXPECT_EQ(socket->readAll(), sent);
            if (c.insideTls) {
                // Seen from the client: the leaf and its issuer were both presented.
                EXPECT_EQ(client->peerCertificateChain(), TestCertificates::localhost().certificates());
            }
            EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());
            // The receiver of the signal owns the socket. Deleting it here closes the connection
            // before the next row clears the record.
            delete socket;
        } else {
            EXPECT_TRUE(waitForClosed(client.get()));
            // Compares the complete list, so a refusal must write its line once and no other
            // critical line with it.
            EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QString::fromLatin1(c.refusal)});
            EXPECT_TRUE(m_handed.isEmpty());
        }
    }
}

TEST_P(TcpListenerThreadsTest, ClosesSocketsThatStayUndecidedPastTheTimeLimit)
{
    constexpr int kLimitMillis = 400;
    TcpListener* listener = makeListener();
    // Set before any client connects, so that each socket gets the short limit.
    listener->setProtocolResolveTimeoutMillis(kLimitMillis);
    LogCapture log;
    QElapsedTimer elapsed;
    // Started ahead of the first connection, so the time measured covers at least one full limit.
    elapsed.start();
    std::vector<std::unique_ptr<QSslSocket>> clients;
    // Five ways to stay undecided: a part of a method, headers without their blank line, silence
    // after a handshake, a part of a method inside TLS, and a handshake that stops after its first
    // bytes.
    clients.push_back(connectClient(listener, false));
    send(clients.back().get(), "GET");
    clients.push_back(connectClient(listener, false));
    send(clients.back().get(), "GET / HTTP/1.1\r\nHost: a\r\n");
    // A new limit starts after the handshake.
    clients.push_back(connectClient(listener, true));
    clients.push_back(connectClient(listener, true));
    send(clients.back().get(), "PUT");
    // A ClientHello by its first bytes whose handshake never goes on.
    clients.push_back(connectClient(listener, false));
    send(clients.back().get(), QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11));

    for (const auto& client : clients)
        EXPECT_TRUE(waitForClosed(client.get()));
    // With a limit of 400 ms the last socket may not be closed before 340 ms; the 60 ms allow for
    // an inexact timer. This rules out sockets that were closed at once for some other reason.
    EXPECT_GE(elapsed.elapsed(), kLimitMillis - 60);
    EXPECT_TRUE(m_handed.isEmpty());
    // Running out of time is an ordinary end of a connection and writes no critical line, unlike
    // an unknown protocol.
    EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());
}

TEST_P(TcpListenerThreadsTest, FailedHandshakeClosesOnlyItsSocket)
{
    TcpListener* listener = makeListener();
    // Encrypted and left undecided on three bytes, so that this socket is in the middle of
    // detection while the other one fails.
    std::unique_ptr<QSslSocket> waiting = connectClient(listener, true);
    send(waiting.get(), "GET");

    LogCapture log;
    std::unique_ptr<QSslSocket> broken = connectClient(listener, false);
    // A ClientHello by its first bytes that the TLS library cannot parse.
    send(broken.get(), QByteArray("\x16\x03\x01\x00\x05\x01\x00\x00\x01\x00", 10));
    EXPECT_TRUE(waitForClosed(broken.get()));
    // Waited for separately, as the client may see the close before the line has been captured.
    // The failure is logged at debug level, so that peers sending rubbish do not fill the critical
    // log.
    EXPECT_TRUE(waitFor([&] { return log.contains(QtDebugMsg, QStringLiteral("SSL-Handshake failed")); }));
    EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());

    EXPECT_EQ(waiting->state(), QAbstractSocket::ConnectedState);
    // Completes the "GET" sent before the failure. The request is recognised only if the listener
    // kept both the socket and its earlier bytes.
    send(waiting.get(), " / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitFor([&] { return !m_handed.isEmpty(); }));
    EXPECT_EQ(m_handed.first().kind, QStringLiteral("Http"));
}

TEST_P(TcpListenerThreadsTest, RefusesTlsWithoutCertificate)
{
    // A default-constructed chain is null: the listener still listens, and TLS is refused only
    // when a client asks for it.
    TcpListener* listener = makeListener(SslCertificateChain());
    LogCapture log;
    // Not made with connectClient(), which expects the encryption to succeed.
    auto client = std::make_unique<QSslSocket>();
    client->connectToHostEncrypted(QStringLiteral("127.0.0.1"), listener->serverPort());
    EXPECT_TRUE(waitForClosed(client.get()));
    EXPECT_FALSE(client->isEncrypted());
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{"Failed to initiate SSL-Handshake, m_certificate or/and m_privateKey are NULLs"});
}

TEST_F(TcpListenerTest, LogsTheBoundPortOrTheListenFailure)
{
    LogCapture log;
    TcpListener* listener = makeListener();
    ASSERT_TRUE(listener->isListening());
    const quint16 port = listener->serverPort();
    EXPECT_NE(port, 0);
    EXPECT_EQ(listener->listeningHostPort(), HostPort(QStringLiteral("127.0.0.1"), port));
    // The first line is written before binding and so shows the requested port 0; the second shows
    // the port the system chose.
    EXPECT_EQ(log.messages(QtDebugMsg),
              (QStringList{"Preparing TcpListener, address: 127.0.0.1:0 ...",
                           QStringLiteral("TcpListener is waiting for incoming connections, address: 127.0.0.1:%1 ...")
                               .arg(port)}));

    struct Failure
    {
        QString host;
        quint16 port;
        QString error;
    };
    // The first row asks for the port that the listener above still holds.
    const QList<Failure> failures = {
        {QStringLiteral("127.0.0.1"), port, QStringLiteral("The bound address is already in use")},
        // A name would need a lookup, and a null address would bind every interface.
        {QStringLiteral("localhost"), 0, QStringLiteral("Not an IP address: localhost")},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.host.toStdString());
        log.clear();
        // Failure is reported by state and not by an exception: the object exists, does not
        // listen, has a null address and keeps the error text that it also logs.
        TcpListener failed(HostPort(failure.host, failure.port), TestCertificates::localhost(), nullptr);
        EXPECT_FALSE(failed.isListening());
        EXPECT_TRUE(failed.listeningHostPort().isNull());
        EXPECT_EQ(failed.listenErrorString(), failure.error);
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{QStringLiteral("Error in TcpListener, address: %1:%2, error: %3")
                                  .arg(failure.host, QString::number(failure.port), failure.error)});
    }
}

// Connects beyond the default backlog of 50 that the listener has not taken yet: the kernel
// completes them all and holds them (a full queue would drop their SYNs, retried after a second).
TEST_F(TcpListenerTest, ABurstOfConnectsWaitsInTheKernelUntilTaken)
{
    TcpListener* listener = makeListener();
    ASSERT_TRUE(listener->isListening());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(listener->serverPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // No event loop runs meanwhile: the listener accepts none of them.
    constexpr int Count = 300;
    std::vector<pollfd> clients;
    for (int i = 0; i < Count; ++i) {
        // Non-blocking, so connect() returns at once, with EINPROGRESS while the connection is
        // being made, and one loop can start all 300.
        const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(descriptor, 0);
        clients.push_back({descriptor, POLLOUT, 0});
        const int result = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        ASSERT_TRUE(result == 0 || errno == EINPROGRESS) << errno;
    }
    // A negative descriptor is one poll() skips: the connected ones.
    std::vector<int> descriptors;
    // Descriptors are copied before the polling loop overwrites them with -1, since they must
    // still be closed at the end.
    for (const pollfd& client : clients)
        descriptors.push_back(client.fd);
    int connected = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    // Each pass waits up to 100 ms for some connection to complete, and the whole loop about 3 s
    // at most.
    while (connected < Count && elapsed.elapsed() < 3000) {
        ::poll(clients.data(), nfds_t(clients.size()), 100);
        for (pollfd& client : clients) {
            if (client.fd < 0 || (client.revents & (POLLOUT | POLLERR | POLLHUP)) == 0)
                continue;
            int error = 0;
            // A non-blocking connect gives its result through SO_ERROR: zero means connected,
            // while a refused one also wakes poll() and would show its error here.
            socklen_t size = sizeof(error);
            ::getsockopt(client.fd, SOL_SOCKET, SO_ERROR, &error, &size);
            EXPECT_EQ(error, 0);
            // Takes the socket out of later polls. It stays writable, and would otherwise be
            // counted again on each pass.
            client.fd = -1;
            ++connected;
        }
    }
    EXPECT_EQ(connected, Count);
    for (const int descriptor : descriptors)
        ::close(descriptor);
}

// A real HTTP client, plain and over TLS, against a stand-in that answers every request with 501.
TEST_P(TcpListenerThreadsTest, CurlGetsAnAnswerOverPlainHttpAndTls)
{
    TcpListener* listener = makeListener();
    // A second slot on the signal, beside the one that records sockets. The answer is queued and
    // disconnectFromHost() closes after it has been sent; the socket then deletes itself, and the
    // recorded pointer turns null.
    QObject::connect(listener, &TcpListener::newHttpConnection, [](QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write("HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    });
    for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")}) {
        SCOPED_TRACE(scheme.toStdString());
        QProcess curl;
        // The body goes to /dev/null and only the status code is printed, so the output is exactly
        // three digits. The option k accepts the test certificate without a trusted issuer.
        curl.start(QStringLiteral("curl"), {QStringLiteral("-sk"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                            QStringLiteral("-w"), QStringLiteral("%{http_code}"),
                                            QStringLiteral("%1://127.0.0.1:%2/").arg(scheme).arg(listener->serverPort())});
        ASSERT_TRUE(curl.waitForStarted(5000));
        // Polls the state instead of blocking in waitForFinished(): the listener works in this
        // thread's event loop, and curl would get no answer while it stood still.
        EXPECT_TRUE(waitFor([&] { return curl.state() == QProcess::NotRunning; }, 15000));
        EXPECT_EQ(curl.readAllStandardOutput(), QByteArray("501"));
    }
}

// openssl s_client against an RSA certificate, where static-RSA suites could be chosen.
TEST_P(TcpListenerThreadsTest, TlsOffersOnlyEcdheAeadSuitesOnTls12)
{
    // Declared in the test so that the directory outlasts the loading of both files.
    test_support::TempDir dir;
    const QString certificatePath = dir.filePath(QStringLiteral("rsa.crt"));
    const QString keyPath = dir.filePath(QStringLiteral("rsa.key"));
    QProcess generator;
    // Writes a self-signed certificate with its key. With -nodes the key is not encrypted, which
    // suits the empty password used to load it.
    generator.start(QStringLiteral("openssl"),
                    {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                     QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-keyout"), keyPath,
                     QStringLiteral("-out"), certificatePath});
    ASSERT_TRUE(generator.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return generator.state() == QProcess::NotRunning; }, 30000));
    const SslCertificateChain rsa = SslCertificateFactory::createFromFile(certificatePath, keyPath, QByteArray(), nullptr);
    ASSERT_FALSE(rsa.isNull());
    TcpListener* listener = makeListener(rsa);

    struct Case
    {
        const char* name;
        QStringList options;
        // The suite the handshake ends with; empty when it must fail.
        const char* suite;
    };
    // In each row the client offers just what its options allow, so the outcome shows what the
    // server accepts. The first six must fail. The TLS 1.1 row lowers the client's own security
    // level, which could otherwise stop that version before the server sees it. With ALL the
    // client offers its whole TLS 1.2 list, and AES-256-GCM over ECDHE must be the one chosen.
    const QList<Case> cases = {
        {"static RSA with CBC", {"-tls1_2", "-cipher", "AES128-SHA"}, ""},
        {"static RSA with GCM", {"-tls1_2", "-cipher", "AES256-GCM-SHA384"}, ""},
        {"ECDHE with CBC and SHA-1", {"-tls1_2", "-cipher", "ECDHE-RSA-AES128-SHA"}, ""},
        {"ECDHE with CBC and SHA-384", {"-tls1_2", "-cipher", "ECDHE-RSA-AES256-SHA384"}, ""},
        {"DHE with GCM", {"-tls1_2", "-cipher", "DHE-RSA-AES128-GCM-SHA256"}, ""},
        {"TLS 1.1", {"-tls1_1", "-cipher", "ALL:@SECLEVEL=0"}, ""},
        {"ECDHE with AES-128-GCM", {"-tls1_2", "-cipher", "ECDHE-RSA-AES128-GCM-SHA256"}, "ECDHE-RSA-AES128-GCM-SHA256"},
        {"ECDHE with AES-256-GCM", {"-tls1_2", "-cipher", "ECDHE-RSA-AES256-GCM-SHA384"}, "ECDHE-RSA-AES256-GCM-SHA384"},
        {"ECDHE with ChaCha20-Poly1305",
         {"-tls1_2", "-cipher", "ECDHE-RSA-CHACHA20-POLY1305"},
         "ECDHE-RSA-CHACHA20-POLY1305"},
        {"every TLS 1.2 suite of the client", {"-tls1_2", "-cipher", "ALL"}, "ECDHE-RSA-AES256-GCM-SHA384"},
        {"TLS 1.3", {"-tls1_3"}, "TLS_AES_256_GCM_SHA384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess client;
        client.start(QStringLiteral("openssl"),
                     QStringList{QStringLiteral("s_client"), QStringLiteral("-connect"),
                                 QStringLiteral("127.0.0.1:%1").arg(listener->serverPort())}
                         + c.options);
        ASSERT_TRUE(client.waitForStarted(5000));
        // Without input it ends after the handshake.
        client.closeWriteChannel();
        // Serves events while waiting, because the server side of the handshake may need this
        // thread's loop.
        ASSERT_TRUE(waitFor([&] { return client.state() == QProcess::NotRunning; }, 15000));
        const QString output = QString::fromLatin1(client.readAllStandardOutput());
        const QString chosen = QStringLiteral("Cipher is %1").arg(QLatin1String(c.suite));
        // An empty suite marks a row that must fail. The client has to exit with an error and also
        // either report that no suite was chosen or that it could not offer the one asked for; a
        // failure for another reason, such as no connection, is thereby less likely to pass.
        if (*c.suite == '\0') {
            EXPECT_NE(client.exitCode(), 0) << output.toStdString();
            // A client library built without the suite cannot offer it, and then no handshake with
            // it can succeed either.
            const bool notOffered = client.readAllStandardError().contains("no cipher match");
            EXPECT_TRUE(notOffered || output.contains(QStringLiteral("Cipher is (NONE)"))) << output.toStdString();
        } else {
            EXPECT_EQ(client.exitCode(), 0) << output.toStdString();
            EXPECT_TRUE(output.contains(chosen)) << output.toStdString();
        }
    }
}

TEST(TcpListenerAcceptTest, ResumesAcceptingAfterRunningOutOfDescriptors)
{
    // The listener runs in a process of its own, so that running out of descriptors there does not
    // take them from the test, whose client sockets need them as well.
    QProcess helper;
    helper.setProgram(QStringLiteral(ACCEPT_HELPER_PATH));
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start();
    ASSERT_TRUE(helper.waitForStarted(5000));
    QByteArray output;
    // Each call adds what has arrived since the last one, so text split over several reads is
    // still found, and output always holds everything for the messages of failed checks.
    const auto readOutput = [&] {
        output += helper.readAllStandardOutput();
        return output;
    };
    ASSERT_TRUE(waitFor([&] { return readOutput().contains("port "); }, 15000)) << output.toStdString();
    // Skips the five characters of "port " and reads the digits up to the end of that line.
    const qsizetype at = output.indexOf("port ") + 5;
    const quint16 port = quint16(output.mid(at, output.indexOf('\n', at) - at).toUInt());
    ASSERT_NE(port, 0);

    const QByteArray acceptFailed = "2 Failed to accept an incoming connection";
    std::vector<std::unique_ptr<QTcpSocket>> held;
    // Each connection is kept open, so that it goes on occupying a descriptor in the helper. The
    // loop stops as soon as the helper reports a failed accept; 40 connections at up to 100 ms
    // each bound it to about four seconds.
    for (int i = 0; i < 40 && !readOutput().contains(acceptFailed); ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
        waitFor([&] { return readOutput().contains(acceptFailed); }, 100);
    }
    ASSERT_TRUE(output.contains(acceptFailed)) << output.toStdString();

    // Closing the clients lets the helper close its ends and get descriptors back. The next
    // connection is answered only if accepting starts again by itself.
    held.clear();
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), port);
    // Buffered until the connection is made, so there is no need to wait for it here.
    client.write("POST / HTTP/1.1\r\n\r\n");
    QByteArray answer;
    EXPECT_TRUE(waitFor(
        [&] {
            answer += client.readAll();
            return answer.contains("\r\n\r\n");
        },
        10000))
        << readOutput().toStdString();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 501 Not Implemented\r\n"));
    // The helper is ended by force; waiting for it afterwards lets the QProcess be destroyed with
    // no process running.
    helper.kill();
    helper.waitForFinished(5000);
}

// Connections reset before the listener takes them over: while this thread does not return to its
// loop, each is connected and closed with a reset, and the listener then meets only the
// descriptors of connections that have gone.
TEST_P(TcpListenerThreadsTest, ConnectionsResetBeforeTheTakeOverWriteTwentyLines)
{
    TcpListener* listener = makeListener();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(listener->serverPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Returns a connected descriptor, or -1. The connect is blocking, yet needs no event loop: the
    // kernel completes it from the backlog while the listener does nothing.
    const auto connectRaw = [&address] {
        const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        if (descriptor >= 0 && ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(descriptor);
            return -1;
        }
        return descriptor;
    };
    LogCapture log;
    // Batches below the listen backlog, so that every connect completes without the listener.
    constexpr int kBatches = 25;
    constexpr int kPerBatch = 40;
    std::vector<std::unique_ptr<QSslSocket>> probes;
    for (int batch = 0; batch < kBatches; ++batch) {
        for (int i = 0; i < kPerBatch; ++i) {
            const int descriptor = connectRaw();
            ASSERT_GE(descriptor, 0) << std::strerror(errno);
            // With lingering on and a time of zero, close() drops the connection with a reset
            // instead of the usual orderly end.
            const linger reset{1, 0};
            ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            ::close(descriptor);
        }
        // Accepted after the batch: once it is handed on, the batch has been taken.
        probes.push_back(std::make_unique<QSslSocket>());
        probes.back()->connectToHost(QStringLiteral("127.0.0.1"), listener->serverPort());
        probes.back()->write("GET / HTTP/1.1\r\n\r\n");
        // One probe is handed on per batch, so after the batch with index 3 the record must hold
        // 4. Only this wait serves events, which is what keeps each batch out of the listener's
        // hands until it is complete.
        ASSERT_TRUE(waitFor([&] { return m_handed.size() == batch + 1; }, 10000)) << "batch " << batch;
    }
    const QStringList lines = log.messages(QtCriticalMsg) + log.messages(QtWarningMsg);
    int failures = 0;
    for (const QString& line : lines)
        failures += line.startsWith(QStringLiteral("Failed to call QSslSocket::setSocketDescriptor()")) ? 1 : 0;
    // Exactly 20: fewer would mean that the failures were not met at all or were held back too
    // early, more that the limit does not work.
    EXPECT_EQ(failures, 20);
    // Leaves room for up to five other critical or warning lines besides the 20.
    EXPECT_LE(lines.size(), 25) << lines.mid(0, 30).join('\n').toStdString();
}

TEST_P(TcpListenerThreadsTest, AFloodOfRefusedConnectionsWritesTwentyLinesOfEachKind)
{
    TcpListener* listener = makeListener();
    LogCapture log;
    std::vector<std::unique_ptr<QSslSocket>> clients;
    for (int i = 0; i < 60; ++i) {
        // Odd clients use TLS and even ones do not, 30 of each, and the same line is expected for
        // both. The limit of 20 therefore counts them together and not 20 for each way of
        // connecting.
        clients.push_back(connectClient(listener, i % 2 == 1));
        send(clients.back().get(), "HELLO123");
    }
    for (const auto& client : clients)
        ASSERT_TRUE(waitForClosed(client.get()));
    const QStringList lines = log.messages(QtCriticalMsg);
    // All 60 sockets are refused and closed, but only the first 20 refusals are written. The
    // second check allows no further critical line of another kind.
    EXPECT_EQ(lines.count(QStringLiteral("Unknown protocol on \"127.0.0.1\"")), 20);
    EXPECT_LE(lines.size(), 20) << lines.join('\n').toStdString();
}

// The listener's thread accepts and nothing else: a TLS handshake completes while it is blocked.
TEST_F(TcpListenerTest, HandshakeRunsOutsideTheListenersThread)
{
    // Called before the listener is made, or it would get no socket threads and the handshake
    // could not finish while this thread is blocked.
    useSocketThreads();
    TcpListener* listener = makeListener();
    const quint16 port = listener->serverPort();

    // Guards the three flags by which the test and the client thread take turns: mayEncrypt lets
    // the client begin TLS, encrypted reports the result, and mayGoOn lets it send its request.
    std::mutex mutex;
    std::condition_variable changed;
    bool mayEncrypt = false;
    bool encrypted = false;
    bool mayGoOn = false;
    // The client uses blocking calls in a thread of its own, since the test's thread will serve no
    // events during the handshake. The inner block destroys the socket before OpenSSL's state for
    // this thread is released.
    std::unique_ptr<QThread> client(QThread::create([&] {
        {
            QSslSocket socket;
            socket.setPeerVerifyName(QStringLiteral("localhost"));
            socket.connectToHost(QStringLiteral("127.0.0.1"), port);
            const bool connected = socket.waitForConnected(15000);
            std::unique_lock<std::mutex> lock(mutex);
            // Each wait has a time limit, so if the test gives up early this thread still comes to
            // an end.
            changed.wait_for(lock, std::chrono::seconds(15), [&] { return mayEncrypt; });
            lock.unlock();
            socket.startClientEncryption();
            const bool done = connected && socket.waitForEncrypted(15000);
            lock.lock();
            encrypted = done;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(15), [&] { return mayGoOn; });
            lock.unlock();
            // After a failed handshake the client leaves at once, and the test reports it through
            // the encrypted flag.
            if (done) {
                socket.write("GET / HTTP/1.1\r\n\r\n");
                socket.waitForBytesWritten(5000);
                socket.waitForDisconnected(15000);
            }
        }
        OPENSSL_thread_stop();
    }));
    client->start();

    // Accepted; the ClientHello comes only once this thread stops serving events.
    ASSERT_TRUE(waitFor([&] { return m_picks.load() == 1; }, 15000));
    {
        // From here to the end of the block this thread only waits on the condition, which
        // releases the mutex but runs no event loop. If any step of the handshake needed the
        // listener's thread, encrypted would stay false and the wait would fail after 10 s.
        std::unique_lock<std::mutex> lock(mutex);
        mayEncrypt = true;
        changed.notify_all();
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return encrypted; }));
        mayGoOn = true;
        changed.notify_all();
    }
    // Handed on in the listener's thread, encrypted, its bytes unread.
    EXPECT_TRUE(waitFor([&] { return !m_handed.isEmpty(); }, 15000));
    if (!m_handed.isEmpty()) {
        QTcpSocket* socket = m_handed.first().socket.data();
        ASSERT_NE(socket, nullptr);
        EXPECT_EQ(m_handed.first().kind, QStringLiteral("Http"));
        EXPECT_EQ(socket->thread(), listener->thread());
        EXPECT_TRUE(qobject_cast<TlsServerSocket*>(socket)->isEncrypted());
        // The request is 18 bytes long: 14 for its line and 4 for the two line ends.
        EXPECT_TRUE(waitFor([&] { return socket->bytesAvailable() >= 18; }));
        EXPECT_EQ(socket->readAll(), QByteArray("GET / HTTP/1.1\r\n\r\n"));
        // Ends the client's waitForDisconnected(), so its thread can finish within the wait below.
        socket->disconnectFromHost();
    }
    // Serves events until the thread is done, as the disconnect has to be sent from here; wait()
    // then joins it before the variables it refers to go out of scope.
    EXPECT_TRUE(waitFor([&] { return client->isFinished(); }, 20000));
    client->wait();
}

// A socket thread busy past the time limit, while the peers' first bytes wait for it, closes
// none of their sockets when it comes back: more are readable than it serves in one pass, so
// the time limit of the others comes before their bytes are read.
TEST_F(TcpListenerTest, TheTimeLimitCountsThePeersSilenceNotTheTimeItsBytesWaitForTheServer)
{
    constexpr int kLimitMillis = 2000;
    constexpr int kCount = 300;
    // A single thread on the epoll dispatcher, added by hand because useSocketThreads() makes two
    // on Qt's own. With only one, blocking it holds up every socket.
    m_socketThreads.push_back(std::make_unique<SocketThread>(true));
    TcpListener* listener = makeListener();
    listener->setProtocolResolveTimeoutMillis(kLimitMillis);
    QObject* socketThread = m_socketThreads.front()->context();

    std::vector<std::unique_ptr<QSslSocket>> clients;
    for (int i = 0; i < kCount; ++i) {
        clients.push_back(std::make_unique<QSslSocket>());
        clients.back()->connectToHost(QStringLiteral("127.0.0.1"), listener->serverPort());
    }
    // A pick is counted when a socket is assigned its thread, so at 300 all have been accepted,
    // though not necessarily adopted yet.
    ASSERT_TRUE(waitFor([&] { return m_picks.load() == kCount; }, 30000));
    // Posted after the sockets' adoptions: once it ran, their time limits run.
    QSemaphore adopted;
    QElapsedTimer sinceAdopted;
    // Runs behind the adoptions already queued for the same thread. It is polled with
    // tryAcquire(), not awaited, so that this thread goes on serving events.
    QMetaObject::invokeMethod(socketThread, [&] { adopted.release(); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&] { return adopted.tryAcquire(); }));
    // Starts after the last time limit did, so once this clock passes 2000 ms, all the limits have
    // passed too.
    sinceAdopted.start();
    for (const auto& client : clients)
        ASSERT_EQ(client->state(), QAbstractSocket::ConnectedState);

    // One semaphore reports that the thread has entered the blocking call, the other lets it out
    // again. The 30 s limit frees the thread even if the test stops before releasing it.
    QSemaphore busy;
    QSemaphore free;
    QMetaObject::invokeMethod(
        socketThread,
        [&] {
            busy.release();
            free.tryAcquire(1, 30000);
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(busy.tryAcquire(1, 10000));
    const qint64 writtenAfterMs = sinceAdopted.elapsed();
    // Sent while the thread is held, so the bytes reach the server's sockets but nobody reads
    // them. The sleep that follows lasts until 2200 ms after adoption: if 300 ms have gone, it
    // takes 1900. The lower bound of zero keeps a negative rest from turning into a huge unsigned
    // time.
    for (const auto& client : clients)
        send(client.get(), "GET / HTTP/1.1\r\n\r\n");
    // The server's thread stays busy until every time limit has run out.
    QThread::msleep(ulong(qMax<qint64>(0, kLimitMillis + 200 - sinceAdopted.elapsed())));
    free.release();

    // Confirms the premise: if writing had begun only after the limit, closing the sockets would
    // have been right.
    EXPECT_LT(writtenAfterMs, kLimitMillis) << "the bytes came after the limit: the case shows nothing";
    // All 300 must arrive, although their timers and their unread bytes fall due together once the
    // thread is free.
    EXPECT_TRUE(waitFor([&] { return m_handed.size() == kCount; }, 15000)) << m_handed.size();
    int closed = 0;
    for (const auto& client : clients)
        closed += client->state() != QAbstractSocket::ConnectedState;
    EXPECT_EQ(closed, 0);
    for (const Handed& handed : std::as_const(m_handed))
        EXPECT_EQ(handed.kind, QStringLiteral("Http"));
}

// Certificate changes replace the listener on its port while clients connect: each socket is
// served with the chain of the listener that accepted it, and the sockets a listener still
// held when it went are closed.
TEST_F(TcpListenerTest, ReplacedListenerServesEachSocketWithTheChainItWasAcceptedUnder)
{
    constexpr int kRounds = 4;
    constexpr int kClientsPerRound = 12;
    useSocketThreads();
    // Used in turn, so neighbouring rounds differ: rounds 0 and 2 serve the first chain, 1 and 3
    // the second. A socket served with the wrong one is noticed.
    const SslCertificateChain chains[] = {TestCertificates::localhost(), TestCertificates::otherHost()};
    TcpListener* listener = makeListener(chains[0]);
    // Kept for the whole test; each new listener binds this same port, and clients of every round
    // connect to it.
    const quint16 port = listener->serverPort();
    std::vector<std::unique_ptr<QSslSocket>> clients;
    std::vector<int> roundOfClient;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kClientsPerRound; ++i) {
            auto client = std::make_unique<QSslSocket>();
            // Verification is off because the chain changes from round to round; the chain
            // received is compared explicitly at the end.
            client->setPeerVerifyMode(QSslSocket::VerifyNone);
            client->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
            // Held back by the socket until the encryption is ready, so the request follows
            // without a further step here.
            client->write("GET / HTTP/1.1\r\n\r\n");
            clients.push_back(std::move(client));
            roundOfClient.push_back(round);
        }
        // Some handed on, some in their handshakes, some not accepted yet.
        waitFor([&] { return m_handed.size() >= (round + 1) * 3; }, 5000);
        // The wait above only sets the moment of the change, at 3, 6 and 9 sockets handed on in
        // total, and its result is not checked. The last round has no replacement.
        if (round + 1 < kRounds) {
            // The old listener must be gone before the new one is made, since the port cannot be
            // bound while it is still held.
            m_listeners.clear();
            listener = makeListener(chains[(round + 1) % 2], port);
            ASSERT_TRUE(listener->isListening());
        }
    }
    // Settled means that each of the 48 clients is accounted for, by a socket handed on or by a
    // closed client.
    const auto settled = [&] {
        qsizetype closed = 0;
        for (const auto& client : clients)
            closed += client->state() == QAbstractSocket::UnconnectedState ? 1 : 0;
        return m_handed.size() + closed >= qsizetype(clients.size());
    };
    ASSERT_TRUE(waitFor(settled, 20000));

    // The chain a socket was served with is the one of the listener that handed it on.
    QHash<quint16, int> listenerOfClientPort;
    for (const Handed& handed : std::as_const(m_handed)) {
        auto* socket = qobject_cast<TlsServerSocket*>(handed.socket.data());
        ASSERT_NE(socket, nullptr);
        // Whatever thread did the handshake, the socket has come back to the test's thread by the
        // time it is handed on.
        EXPECT_EQ(socket->thread(), QThread::currentThread());
        EXPECT_TRUE(socket->isEncrypted());
        EXPECT_EQ(socket->localCertificateChain(), m_chains.at(handed.listenerIndex).certificates());
        listenerOfClientPort.insert(socket->peerPort(), handed.listenerIndex);
    }
    // Four listeners were made, one per round, so this is 3.
    const int lastListener = int(m_chains.size()) - 1;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(i);
        QSslSocket* client = clients.at(i).get();
        // Every client of the last listener, which stays, is served.
        if (roundOfClient.at(i) == kRounds - 1) {
            // A port missing from the table gives -1, which equals no index, so a client that was
            // not served fails here.
            EXPECT_EQ(listenerOfClientPort.value(client->localPort(), -1), lastListener);
        }
        // Clients of replaced listeners may have been closed before they were handed on; for them
        // there is nothing more to compare.
        if (client->state() == QAbstractSocket::UnconnectedState)
            continue;
        // A client still connected must belong to a socket that was handed on, and the chain it
        // received must be that listener's. One left open by a listener that has gone would fail
        // here.
        ASSERT_TRUE(listenerOfClientPort.contains(client->localPort()));
        EXPECT_EQ(client->peerCertificateChain(),
                  m_chains.at(listenerOfClientPort.value(client->localPort())).certificates());
    }
}
