/*
 * Times logins on a server that is first idle and then busy with a flood of logins of unknown
 * names, and separately shows how it answers the right password after five wrong ones. During the
 * flood, worker threads each run a FloodRun with sockets and an event loop of its own, while the
 * calling thread makes blocking timed logins one after another. Both sides share the settings, a
 * stop flag and a set of atomic counters, and the flood's rates come from the difference of two
 * snapshots of these. The stop flag must be set and the threads waited for before those shared
 * locals end.
 */
#include "LoginFloodLoad.h"

#include "BenchHttpConnection.h"
#include "DataFrame.h"
#include "LoginRequest.h"
#include "LoginResponse.h"
#include "NetworkMessageType.h"
#include "ServerCores.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QMap>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

using namespace client_server_protocol;

namespace {

constexpr int kMaxFramePayloadSize = 8388608;
// Beyond the longest time the server lets a check wait.
constexpr int kAttemptTimeoutMs = 35000;
// A qint64, because the deadlines multiply it by 1000000 to get nanoseconds: 300000 * 1000000 is
// 3e11, far beyond an int.
constexpr qint64 kMaxFloodMs = 5 * 60 * 1000;
// Until every flood connection has had its first answer.
constexpr int kFloodUpTimeoutMs = 30000;
// A closed flood connection opens again after this, so that a server that closes them at once is
// not met by a busy loop.
constexpr int kReconnectDelayMs = 50;
constexpr int kPauseBetweenTimedLoginsMs = 100;
// Linux treats the whole of 127/8 as local, so a socket can bind to these without any setup.
// Separate sources let the server tell the flood, the timed logins and the backoff test apart by
// address.
const QString kFloodAddress = QStringLiteral("127.0.0.2");
const QString kTimedAddress = QStringLiteral("127.0.0.3");
const QString kBackoffAddress = QStringLiteral("127.0.0.4");

// The address of flood connection index: kFloodAddress alone, or one of addressCount in 127.1/16.
QString floodAddress(int index, int addressCount)
{
    if (addressCount <= 1)
        return kFloodAddress;
    const int k = index % addressCount;
    return QStringLiteral("127.1.%1.%2").arg(k / 250).arg(k % 250 + 1);
}

// Totals over the connections of all flood threads. The threads add to them while the main thread
// reads, hence the atomics. They grow for the whole flood and are never reset, so a rate needs two
// readings.
struct FloodCounters
{
    std::atomic<qint64> sent{0};
    // NoSuchUserError or InvalidPasswordError: a check was made (or the backoff answered).
    std::atomic<qint64> checked{0};
    // UnknownError: refused without a check.
    std::atomic<qint64> refused{0};
    std::atomic<qint64> other{0};
    // Sockets that ended, or could not be bound, before the stop flag was set; each counts once.
    std::atomic<qint64> closed{0};
    // Connections that have had their first answer.
    std::atomic<int> up{0};
};

// The counters at one reading, with the time of it. Two of them subtracted give the flood's
// figures for just the span of the timed series, without its start-up.
struct FloodSnapshot
{
    qint64 sent = 0;
    qint64 checked = 0;
    qint64 refused = 0;
    qint64 other = 0;
    qint64 closed = 0;
    qint64 atNs = 0;

    // The counters are loaded one by one while the flood goes on, so the values can be a few
    // answers apart. The clock is read last.
    static FloodSnapshot of(const FloodCounters& c)
    {
        return FloodSnapshot{c.sent.load(), c.checked.load(), c.refused.load(), c.other.load(), c.closed.load(),
                             LoadRun::steadyNowNs()};
    }
};

// count connections from kFloodAddress on this thread, each sending a login of a new unknown
// name as soon as the previous one is answered, until stop is set or kMaxFloodMs have passed.
class FloodRun : public QObject
{
public:
    // The settings are copied, but stop and counters are kept as pointers and must outlive the
    // run. firstIndex is the number of this run's first connection within the whole flood, which
    // decides its source address.
    FloodRun(const LoadRun::Settings& settings, int count, int firstIndex, int addressCount, const QString& namePrefix,
             const std::atomic<bool>* stop, FloodCounters* counters)
        : m_settings(settings)
        , m_connections(size_t(count))
        , m_firstIndex(firstIndex)
        , m_addressCount(addressCount)
        , m_namePrefix(namePrefix)
        , m_stop(stop)
        , m_counters(counters)
    {
    }

    // The sockets have no parent, so the run deletes those it still holds. A slot that waits for
    // its reopening holds nullptr, which delete ignores.
    ~FloodRun() override
    {
        for (Connection& connection : m_connections)
            delete connection.socket;
    }

    void run()
    {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < int(m_connections.size()); ++i)
            open(i);
        QEventLoop loop;
        while (!m_stop->load() && clock.elapsed() < kMaxFloodMs)
            loop.processEvents(QEventLoop::WaitForMoreEvents, 10);
        // Once stop is set, onClosed returns at once, so these ends are neither counted as closed
        // nor opened again.
        for (Connection& connection : m_connections) {
            if (connection.socket != nullptr)
                connection.socket->abort();
        }
    }

private:
    // One slot of the flood. Its socket is replaced after each loss, while the slot and its index
    // stay for the whole run.
    struct Connection
    {
        QSslSocket* socket = nullptr;
        QByteArray buffer;
        // Kept across reopenings, so that a slot adds to FloodCounters::up once, however often it
        // reconnects.
        bool answeredOnce = false;
    };

    // Starts a fresh connection in a slot, at first from run() and later from the timer in
    // onClosed. The signal handlers get both the index and the socket, so that they can tell a
    // replaced socket from the current one.
    void open(int index)
    {
        Connection& connection = m_connections[size_t(index)];
        if (connection.socket != nullptr)
            connection.socket->deleteLater();
        // The rest of a frame from the lost connection would garble the first frame of the new
        // one.
        connection.buffer.clear();
        auto* socket = new QSslSocket();
        connection.socket = socket;
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(socket, &QSslSocket::readyRead, this, [this, index, socket] { onReadyRead(index, socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, index, socket] { onClosed(index, socket); });
        connect(socket, &QSslSocket::errorOccurred, this, [this, index, socket] { onClosed(index, socket); });
        const QString address = floodAddress(m_firstIndex + index, m_addressCount);
        if (!socket->bind(QHostAddress(address))) {
            std::fprintf(stderr, "cannot bind %s\n", qPrintable(address));
            // Takes the same path as a lost connection: it is counted as closed and the bind is
            // tried again after kReconnectDelayMs.
            onClosed(index, socket);
            return;
        }
        socket->connectToHostEncrypted(m_settings.host, m_settings.port);
        // Written before the TLS handshake is done; QSslSocket holds the data back and sends it
        // once the connection is encrypted.
        socket->write(LoadRun::handshakeRequestFrame());
    }

    // Drives the flood: the handshake answer sets off the first login and each login answer the
    // next one, so a connection has at most one login outstanding and the server's speed sets the
    // pace.
    void onReadyRead(int index, QSslSocket* socket)
    {
        Connection& connection = m_connections[size_t(index)];
        // A late signal of a socket that the slot has already given up must not touch its buffer.
        if (connection.socket != socket)
            return;
        connection.buffer.append(socket->readAll());
        for (;;) {
            // One readyRead can bring several frames or just a part of one. The loop takes frames
            // until there is none, and what is left in the buffer waits for more data.
            const DataFrame frame = DataFrame::readFrom(&connection.buffer, kMaxFramePayloadSize);
            if (frame.isNull())
                return;
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(frame.data()));
            if (message == nullptr)
                continue;
            // The type check is what makes the static_cast below valid.
            if (message->type() == NetworkMessageType::LoginResponse) {
                const int status = static_cast<const LoginResponse*>(message.get())->status().value();
                if (status == LoginResponseStatus::NoSuchUserError || status == LoginResponseStatus::InvalidPasswordError)
                    ++m_counters->checked;
                else if (status == LoginResponseStatus::UnknownError)
                    ++m_counters->refused;
                else
                    ++m_counters->other;
                if (!connection.answeredOnce) {
                    connection.answeredOnce = true;
                    ++m_counters->up;
                }
            } else if (message->type() != NetworkMessageType::HandshakeResponse) {
                // Other messages the server sends are passed over: they answer no login, so they
                // must not set off a further one.
                continue;
            }
            if (m_stop->load())
                return;
            ++m_counters->sent;
            // Request ids wrap far beyond any run's count.
            m_requestId = m_requestId % 1000000000 + 1;
            socket->write(LoadRun::framedMessage(LoginRequest(m_requestId, m_namePrefix + QString::number(++m_names),
                                                              QStringLiteral("not-the-password"), ClientType::LinuxDesktop,
                                                              QString(), false)));
        }
    }

    void onClosed(int index, QSslSocket* socket)
    {
        Connection& connection = m_connections[size_t(index)];
        // The end of one socket can bring both errorOccurred and disconnected. The first call
        // clears the slot, so the second finds another pointer there and leaves.
        if (connection.socket != socket || m_stop->load())
            return;
        ++m_counters->closed;
        // One reopening per closed socket, however many signals its end brings.
        connection.socket = nullptr;
        // Not a plain delete, since this usually runs inside a signal of that very socket.
        socket->deleteLater();
        // With this as the context object, the timer is dropped if the run is destroyed first. The
        // stop flag is tested again because it may have been set during the delay.
        QTimer::singleShot(kReconnectDelayMs, this, [this, index] {
            if (!m_stop->load())
                open(index);
        });
    }

    const LoadRun::Settings m_settings;
    std::vector<Connection> m_connections;
    const int m_firstIndex;
    const int m_addressCount;
    const QString m_namePrefix;
    const std::atomic<bool>* m_stop;
    FloodCounters* m_counters;
    // Shared by the run's connections and raised before use, so the first login carries 2; after
    // 1000000000 comes 1 again.
    int m_requestId = 1;
    // Never starts over within a run, so that no name is sent twice under the same prefix.
    qint64 m_names = 0;
};

// The outcome of one timedLogin. The failure text is empty after a success; otherwise it also
// serves as the key under which Series groups equal failures.
struct Attempt
{
    bool loggedIn = false;
    // From the LoginRequest to its answer, and from the connect to it; -1 without an answer.
    double loginMs = -1;
    double totalMs = -1;
    QString failure;
};

// Makes one login from connect to answer with blocking calls, so it needs no event loop. Each
// early return leaves the times at -1, and the socket's destructor closes the connection.
Attempt timedLogin(const LoadRun::Settings& settings, const QString& account)
{
    Attempt attempt;
    const qint64 startNs = LoadRun::steadyNowNs();
    // One budget for all the waits of the attempt: if TLS took 2000 ms, the handshake answer gets
    // at most 33000. The floor of 1 keeps a spent budget from reaching -1, which Qt takes as no
    // timeout at all.
    const auto left = [&] { return int(qMax<qint64>(1, kAttemptTimeoutMs - (LoadRun::steadyNowNs() - startNs) / 1000000)); };
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (!socket.bind(QHostAddress(kTimedAddress))) {
        attempt.failure = QStringLiteral("cannot bind ") + kTimedAddress;
        return attempt;
    }
    socket.connectToHostEncrypted(settings.host, settings.port);
    if (!socket.waitForEncrypted(left())) {
        attempt.failure = QStringLiteral("no TLS connection");
        return attempt;
    }
    // Turns off Nagle's algorithm, so that the small login frame is not held back for an earlier
    // acknowledgement and the delay counted as login time.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QByteArray buffer;
    socket.write(LoadRun::handshakeRequestFrame());
    if (LoadRun::awaitMessage(&socket, &buffer, NetworkMessageType::HandshakeResponse, left()) == nullptr) {
        attempt.failure = QStringLiteral("no handshake answer");
        return attempt;
    }
    const qint64 sentNs = LoadRun::steadyNowNs();
    socket.write(LoadRun::framedMessage(
        LoginRequest(2, account, settings.password, ClientType::LinuxDesktop, QString(), false)));
    // Hands the request to the system now, so that little of the measured time is spent in the
    // socket's own buffer.
    socket.flush();
    const std::unique_ptr<NetworkMessage> answer =
        LoadRun::awaitMessage(&socket, &buffer, NetworkMessageType::LoginResponse, left());
    if (answer == nullptr) {
        attempt.failure = QStringLiteral("no login answer within %1 s").arg(kAttemptTimeoutMs / 1000);
        return attempt;
    }
    const qint64 nowNs = LoadRun::steadyNowNs();
    attempt.loginMs = double(nowNs - sentNs) / 1e6;
    attempt.totalMs = double(nowNs - startNs) / 1e6;
    const LoginResponseStatus status = static_cast<const LoginResponse*>(answer.get())->status();
    attempt.loggedIn = status.value() == LoginResponseStatus::Success;
    if (!attempt.loggedIn)
        attempt.failure = QStringLiteral("status %1 %2").arg(status.value()).arg(status.name());
    socket.abort();
    return attempt;
}

// Sums up the attempts of one timedSeries. The two time lists hold successful logins only, so
// their size plus failed equals attempted.
struct Series
{
    int attempted = 0;
    std::vector<double> loginMs;
    std::vector<double> totalMs;
    int failed = 0;
    // Failed attempts count here too, as well as those whose time from the connect is above 1000
    // ms.
    int overOneSecond = 0;
    QMap<QString, int> failures;
};

// At most count logins, none started after deadlineNs (steady clock).
Series timedSeries(const LoadRun::Settings& settings, const QString& account, int count, qint64 deadlineNs)
{
    Series series;
    // The deadline only keeps new attempts from starting; one under way runs to its answer or
    // timeout. Hence attempted can stay below count.
    for (int i = 0; i < count && LoadRun::steadyNowNs() < deadlineNs; ++i) {
        if (i > 0)
            QThread::msleep(kPauseBetweenTimedLoginsMs);
        ++series.attempted;
        const Attempt attempt = timedLogin(settings, account);
        if (attempt.loggedIn) {
            series.loginMs.push_back(attempt.loginMs);
            series.totalMs.push_back(attempt.totalMs);
        } else {
            ++series.failed;
            ++series.failures[attempt.failure];
        }
        if (!attempt.loggedIn || attempt.totalMs > 1000)
            ++series.overOneSecond;
    }
    return series;
}

QString figures(const std::vector<double>& ms)
{
    // max_element of an empty list gives the end iterator, which must not be dereferenced below.
    if (ms.empty())
        return QStringLiteral("none");
    return QStringLiteral("p50 %1  p99 %2  max %3")
        .arg(LoadRun::quantile(ms, 0.5), 0, 'f', 1)
        .arg(LoadRun::quantile(ms, 0.99), 0, 'f', 1)
        .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 1);
}

void reportSeries(const char* name, const Series& series, int count)
{
    std::printf("  %s: %d of %d logged in (%d attempted), %d failed, %d not logged in within 1 s\n", name,
                int(series.loginMs.size()), count, series.attempted, series.failed, series.overOneSecond);
    std::printf("    login ms (request to answer):   %s\n", qPrintable(figures(series.loginMs)));
    std::printf("    connect to logged in ms:        %s\n", qPrintable(figures(series.totalMs)));
    for (auto it = series.failures.cbegin(); it != series.failures.cend(); ++it)
        std::printf("    failed: %s (%d)\n", qPrintable(it.key()), it.value());
    std::fflush(stdout);
}

// A count over a span in nanoseconds as a rate: 500 in 2000000000 ns gives 250. The floor of 1 ns
// avoids a division by zero.
double perSecond(qint64 count, qint64 ns)
{
    return double(count) * 1e9 / double(qMax<qint64>(1, ns));
}

}  // namespace

int loginFloodLoad(const LoadRun::Settings& settings, const QString& account, int floodConnections, int floodAddresses,
                   int timedLogins, int threadCount, qint64 serverPid, double checkMs, double checkCpuMs)
{
    const int cores = allowedCores(serverPid);
    const QString floodSources = floodAddresses <= 1
                                     ? kFloodAddress
                                     : QStringLiteral("%1 addresses (127.1.0.1 on)").arg(floodAddresses);
    std::printf("calyte_server, logins of \"%s\" from %s (each on a connection of its own, %d ms apart), "
                "idle and during a flood of unknown names from %s on %d connections:\n",
                qPrintable(account), qPrintable(kTimedAddress), kPauseBetweenTimedLoginsMs, qPrintable(floodSources),
                floodConnections);
    // The rate is the ceiling set by the cores: 8 cores at 250 ms a check give 8 * 1000 / 250 = 32
    // checks/s.
    std::printf("  server cores %d, one check %.2f ms (%.2f ms of CPU): cores/check %.0f checks/s\n", cores, checkMs,
                checkCpuMs, checksPerSecond(serverPid, checkMs));
    std::fflush(stdout);
    const qint64 idleStartNs = LoadRun::steadyNowNs();
    // Must come before the flood threads start, as it is the baseline for the ratio at the end.
    const Series idle = timedSeries(settings, account, timedLogins, idleStartNs + kMaxFloodMs * 1000000);
    reportSeries("idle server", idle, timedLogins);

    FloodCounters counters;
    std::atomic<bool> stop{false};
    // 64 random bits as 16 hex digits, so that names of an earlier run do not come up again.
    const QString namePrefix =
        QStringLiteral("flood-%1-").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    // No more threads than connections, and at least one even when there are none.
    const int threads = qBound(1, threadCount, qMax(1, floodConnections));
    const qint64 floodStartNs = LoadRun::steadyNowNs();
    std::vector<std::unique_ptr<QThread>> floodThreads;
    int firstIndex = 0;
    for (int i = 0; i < threads; ++i) {
        // The first threads take the remainder: 10 connections on 4 threads give 3, 3, 2 and 2,
        // with firstIndex 0, 3, 6 and 8.
        const int count = floodConnections / threads + (i < floodConnections % threads);
        // The closing dash keeps the threads' names apart: without it, thread 1 at name 11 and
        // thread 11 at name 1 would both end in 111.
        const QString prefix = namePrefix + QString::number(i) + QLatin1Char('-');
        floodThreads.emplace_back(
            QThread::create([&settings, count, firstIndex, floodAddresses, prefix, &stop, &counters] {
                // Made inside the thread, because sockets and timers belong to the thread that
                // creates them and get their events there.
                FloodRun run(settings, count, firstIndex, floodAddresses, prefix, &stop, &counters);
                run.run();
            }));
        floodThreads.back()->start();
        firstIndex += count;
    }
    QElapsedTimer upTimer;
    upTimer.start();
    // After kFloodUpTimeoutMs the test goes on with the connections that did come up; floodUp is
    // printed so that the reader can judge the figures.
    while (counters.up.load() < floodConnections && upTimer.elapsed() < kFloodUpTimeoutMs)
        QThread::msleep(10);
    const int floodUp = counters.up.load();
    // The queue of checks fills before the first timed login.
    QThread::msleep(1000);
    const double cpuBefore = processCpuMs(serverPid);
    const FloodSnapshot before = FloodSnapshot::of(counters);
    // None starts when the flood may end before its answer.
    const Series flooded =
        timedSeries(settings, account, timedLogins, floodStartNs + (kMaxFloodMs - kAttemptTimeoutMs) * 1000000);
    // Taken before the stop, so that the end of the flood does not enter the rates.
    const FloodSnapshot after = FloodSnapshot::of(counters);
    const double cpuMs = processCpuMs(serverPid) - cpuBefore;
    stop = true;
    // The threads use settings, stop and counters by reference, so they must have ended before
    // this function returns.
    for (const auto& thread : floodThreads)
        thread->wait();
    reportSeries("during the flood", flooded, timedLogins);
    const qint64 ns = after.atNs - before.atNs;
    std::printf("  the flood meanwhile (%d of %d connections answered within %d s), over %.1f s: %.0f logins/s sent; "
                "answered %.0f/s checked (unknown name), %.0f/s refused (UnknownError), %.0f/s other; %lld connections "
                "closed\n",
                floodUp, floodConnections, kFloodUpTimeoutMs / 1000, double(ns) / 1e9,
                perSecond(after.sent - before.sent, ns), perSecond(after.checked - before.checked, ns),
                perSecond(after.refused - before.refused, ns), perSecond(after.other - before.other, ns),
                static_cast<long long>(after.closed - before.closed));
    // CPU ms to ns is a factor of 1e6, and to percent another 100, hence 1e8. 12000 ms of CPU in 6
    // s on 4 cores: 12000 * 1e8 / 6e9 / 4 = 50%.
    if (cores > 0 && cpuMs >= 0)
        std::printf("  server CPU meanwhile: %.0f%% of its %d cores\n", cpuMs * 1e8 / double(ns) / cores, cores);
    // Without a successful login in both series there is no median to compare.
    if (!idle.loginMs.empty() && !flooded.loginMs.empty())
        std::printf("  ratio of login p50, flood / idle: %.1f\n",
                    LoadRun::quantile(flooded.loginMs, 0.5) / LoadRun::quantile(idle.loginMs, 0.5));
    std::fflush(stdout);
    // Failed or slow logins do not change the result; they show in the printed figures alone.
    return 0;
}

namespace {

// The answer to the right password after five wrong ones on one native connection: its status
// name, or why there is none; *ms the right one's time.
QString nativeBackoff(const LoadRun::Settings& settings, const QString& account, double* ms)
{
    // Each wait below has the full kAttemptTimeoutMs to itself, unlike in timedLogin, so the eight
    // waits can add up to 280 s.
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (!socket.bind(QHostAddress(kBackoffAddress)))
        return QStringLiteral("cannot bind ") + kBackoffAddress;
    socket.connectToHostEncrypted(settings.host, settings.port);
    if (!socket.waitForEncrypted(kAttemptTimeoutMs))
        return QStringLiteral("no TLS connection");
    QByteArray buffer;
    socket.write(LoadRun::handshakeRequestFrame());
    if (LoadRun::awaitMessage(&socket, &buffer, NetworkMessageType::HandshakeResponse, kAttemptTimeoutMs) == nullptr)
        return QStringLiteral("no handshake answer");
    QString status;
    // Rounds 0 to 4 send wrong passwords and round 5 the right one. Status and *ms are overwritten
    // each time, so the last round's values remain; after an early return *ms is that of the last
    // answer, if there was one.
    for (int i = 0; i <= 5; ++i) {
        const bool isRight = i == 5;
        const qint64 sentNs = LoadRun::steadyNowNs();
        socket.write(LoadRun::framedMessage(LoginRequest(10 + i, account,
                                                         isRight ? settings.password : QStringLiteral("not-it-%1").arg(i),
                                                         ClientType::LinuxDesktop, QString(), false)));
        const std::unique_ptr<NetworkMessage> answer =
            LoadRun::awaitMessage(&socket, &buffer, NetworkMessageType::LoginResponse, kAttemptTimeoutMs);
        if (answer == nullptr)
            return QStringLiteral("no login answer");
        *ms = double(LoadRun::steadyNowNs() - sentNs) / 1e6;
        const LoginResponseStatus answered = static_cast<const LoginResponse*>(answer.get())->status();
        status = QStringLiteral("%1 %2").arg(answered.value()).arg(answered.name());
    }
    return status;
}

// The same by Basic credentials, each request on a connection of its own: the status line.
QString basicBackoff(const LoadRun::Settings& settings, const QString& account, double* ms)
{
    QString status;
    for (int i = 0; i <= 5; ++i) {
        bench_support::KeepAliveTlsConnection connection;
        if (!connection.open(settings.port))
            return QStringLiteral("no TLS connection");
        const QString password = i == 5 ? settings.password : QStringLiteral("not-it-%1").arg(i);
        // Basic credentials are the base64 of name:password. The receiver splits them at the first
        // colon, so the account name must not contain one.
        const QByteArray request = "GET /api/v1/status HTTP/1.1\r\nHost: localhost\r\nAuthorization: Basic "
                                   + (account + QLatin1Char(':') + password).toUtf8().toBase64() + "\r\n\r\n";
        const QByteArray answer = connection.exchange(request);
        if (answer.isEmpty())
            return QStringLiteral("no answer");
        *ms = connection.elapsedMs();
        status = QString::fromLatin1(answer.left(answer.indexOf('\r')));
    }
    return status;
}

}  // namespace

int backoffLoginLoad(const LoadRun::Settings& settings, const QString& account)
{
    std::printf("calyte_server, five wrong passwords of \"%s\", then the right one:\n", qPrintable(account));
    // Stays -1, and is printed so, when not even the first attempt gets an answer.
    double nativeMs = -1;
    const QString native = nativeBackoff(settings, account, &nativeMs);
    std::printf("  native, from %s: status %s after %.0f ms\n", qPrintable(kBackoffAddress), qPrintable(native),
                nativeMs);
    double basicMs = -1;
    const QString basic = basicBackoff(settings, account, &basicMs);
    std::printf("  Web API Basic, from %s: %s after %.0f ms\n", qPrintable(settings.host), qPrintable(basic), basicMs);
    std::fflush(stdout);
    return native.startsWith(QLatin1Char('0')) || basic.contains(QLatin1String(" 200")) ? 0 : 1;
}
