// Load generator of the native client protocol and the Web API; see docs/benchmarks.md ("scripts/bench-load").
//
//   calyte_load --port P [--server-pid PID] [--certificate FILE --key FILE] [--in-flight K]
//               [--client-threads T] [--hold-seconds S] [--ping-interval-seconds S]
//               [--user NAME --password PASSWORD [--accounts K]]
//               [--fan-out M[,M...] [--messages X] [--messages-in-flight K]]
//               [--disconnect-wave] [--first-answer] [--web-api C [--requests R] [--uploads KIB[,KIB...]]
//               [--attachments KIB[,KIB...]]]
//               [--web-streams S [--messages X]] [--logins-held H[,H...]]
//               [--web-download C [--downloads R]] [--upload-stall MIB] [--login-flood C [--flood-addresses A]]
//               [--backoff-login] [--rounds R] N
//   calyte_load --serve-tls [--relay MARKER | --http] CERTIFICATE_FILE KEY_FILE
//               (the baseline, started by the above)

#include "AddUserToPublicRoomRequest.h"
#include "BenchHttpConnection.h"
#include "CreatePublicRoomRequest.h"
#include "CreatePublicRoomResponse.h"
#include "CreateTextMessageRequest.h"
#include "CreateTextMessageResponse.h"
#include "DataFrame.h"
#include "EchoTlsServer.h"
#include "HandshakeRequest.h"
#include "KeepAliveLoad.h"
#include "LoadRun.h"
#include "LoginRequest.h"
#include "LoginFloodLoad.h"
#include "LoginResponse.h"
#include "LoginsHeldLoad.h"
#include "MainThreadCpu.h"
#include "NetworkMessageType.h"
#include "ServerCores.h"
#include "TcpPingRequest.h"
#include "User.h"
#include "UploadStallLoad.h"
#include "WebDownloadLoad.h"
#include "WebStreamsLoad.h"
#include "WebUploadLoad.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSslSocket>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdio>
#include <poll.h>
#include <time.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

using namespace client_server_protocol;

namespace {

// Every message of a fan-out run has this text in front of its index, as in "calyte-load #17;", so
// that a received frame can be matched to the moment it was sent. It also goes to the relay
// baseline on the command line, by way of fromLatin1 and toLatin1, so it must stay within Latin-1.
const QByteArray kDeliveryMarker = "calyte-load #";
// The largest payload the clients here accept in one frame: 8 * 1024 * 1024 bytes, 8 MiB.
constexpr int kMaxFramePayloadSize = 8388608;
// One minute, for one blocking step (a TLS handshake, the wait for a frame), not for a whole run.
constexpr int kTimeoutMs = 60000;

// Each connection takes a file descriptor, and the usual soft limit is too low for thousands of
// them. Raising the soft limit up to the hard one needs no privilege. When a call fails, the run
// goes on with the limit it has.
void raiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// VmRSS of /proc/<pid>/status in bytes; -1 when it cannot be read.
qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return -1;
    // Files of /proc report a size of 0, so the content is read to its end in one go rather than
    // by the size the file claims.
    for (const QByteArray& line : status.readAll().split('\n')) {
        // From "VmRSS:   123456 kB", mid(6) drops the key, trimmed() the padding and split the
        // unit. That leaves 123456, and times 1024 this gives 126418944 bytes.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    // A process without memory of its own, such as one that has ended but is not yet reaped, has a
    // status file without this line. report() then leaves its memory line out, as it needs both
    // readings above 0.
    return -1;
}

// Takes the samples by value because it sorts them: the caller's vector keeps its order.
QString percentiles(std::vector<double> values)
{
    if (values.empty())
        return QStringLiteral("none");
    std::sort(values.begin(), values.end());
    // The index is cut down to a whole number, with no interpolation. Of 7 samples p50 is index 3,
    // p90 is 5 (from 5.4) and p99 also 5 (from 5.94), while max is index 6; so with few samples
    // p99 can lie well below max. The check for an empty vector above keeps size() - 1 from
    // wrapping round.
    const auto at = [&](double q) { return values[size_t(q * double(values.size() - 1))]; };
    return QStringLiteral("p50 %1  p90 %2  p99 %3  max %4  (%5 samples)")
        .arg(at(0.5), 0, 'f', 2)
        .arg(at(0.9), 0, 'f', 2)
        .arg(at(0.99), 0, 'f', 2)
        .arg(values.back(), 0, 'f', 2)
        .arg(values.size());
}

// With checkMs (one password check's time, > 0): the logins/s beside what the server's cores
// allow, the refusals and the server's CPU over the connect phase (serverCpuMs).
void report(const QString& name, const LoadRun::Settings& settings, const LoadRun::Results& results, qint64 rssBefore,
            qint64 rssAfter, qint64 serverPid = 0, double checkMs = -1, double checkCpuMs = -1, double serverCpuMs = -1,
            double serverMainCpuMs = -1)
{
    const double mib = 1024.0 * 1024.0;
    std::printf("%s on port %u, %d connections:\n", qPrintable(name), settings.port, settings.connectionCount);
    std::printf("  held %d, failed %d, dropped %d\n", results.held, results.failed, results.dropped);
    // The reasons are printed beside the total of failures and are counted by LoadRun; the line is
    // left out when nothing failed.
    if (results.failed > 0) {
        std::printf("  of the failed: %d logins refused (%d with UnknownError), %d closed before their answer, %d timed "
                    "out\n",
                    results.loginsRefused, results.loginsRefusedUnknownError, results.closedBeforeAnswer,
                    results.timedOut);
    }
    // The growth is divided by the connections asked for, not by those held. From 100 MiB to 140
    // MiB with 1000 connections is 40960 KiB / 1000, about 41.0 KiB each. Without a server process
    // both readings are -1 and the line is dropped.
    if (rssBefore > 0 && rssAfter > 0) {
        std::printf("  server VmRSS %.1f MiB -> %.1f MiB: %.1f KiB per connection\n", double(rssBefore) / mib,
                    double(rssAfter) / mib, double(rssAfter - rssBefore) / 1024.0 / qMax(1, settings.connectionCount));
    }
    // Counts the handshakes that left a sample, over the time of the slowest thread's connect
    // phase. The qMax keeps a phase shorter than a millisecond from dividing by zero.
    std::printf("  %.0f handshakes/s (%d in flight at most)\n",
                double(results.handshakeMs.size()) * 1000.0 / double(qMax<qint64>(1, results.connectPhaseMs)),
                settings.handshakesInFlight);
    std::printf("  handshake ms: %s\n", qPrintable(percentiles(results.handshakeMs)));
    // An empty user name means that the connections did not log in, as in the runs against the
    // echo server, so there are no login figures to print.
    if (!settings.userName.isEmpty()) {
        const double loginsPerSecond =
            double(results.loginMs.size()) * 1000.0 / double(qMax<qint64>(1, results.connectPhaseMs));
        const double allowed = checksPerSecond(serverPid, checkMs);
        const int cores = allowedCores(serverPid);
        // The ratio needs both the server's cores and the time of one password check. With 160
        // checks/s allowed and 120 logins/s reached it is 0.75; near 1 the password checks
        // themselves are the limit, far below it something else is.
        if (allowed > 0) {
            std::printf("  logins/s %.0f, cores/check %.0f (%d cores / %.2f ms; %.2f ms of CPU), ratio %.2f, refused %d\n",
                        loginsPerSecond, allowed, cores, checkMs, checkCpuMs, loginsPerSecond / allowed,
                        results.failed);
        } else {
            std::printf("  logins/s %.0f, refused %d\n", loginsPerSecond, results.failed);
        }
        // The process's share is spread over its cores, the main thread's is not, since one thread
        // fills one core at most. For a phase of 10000 ms on 8 cores, 60000 ms of CPU are 75% of
        // the cores, and 4000 ms on the main thread are 40% of one. The check of cores also guards
        // the division.
        if (serverCpuMs >= 0 && cores > 0) {
            const double phaseMs = double(qMax<qint64>(1, results.connectPhaseMs));
            std::printf("  server CPU over the connect phase (%.1f s): %.0f%% of its %d cores; its main thread %.0f%% "
                        "of one\n",
                        phaseMs / 1000.0, serverCpuMs * 100.0 / phaseMs / cores, cores, serverMainCpuMs * 100.0 / phaseMs);
        }
        std::printf("  login ms: %s\n", qPrintable(percentiles(results.loginMs)));
    }
    std::printf("  ping ms (all held): %s\n", qPrintable(percentiles(results.pingMs)));
    // Output to a pipe or a file is buffered in blocks; the flush shows each report as soon as its
    // run is over and keeps it if a later run is broken off.
    std::fflush(stdout);
}

// CPU time used by the calling thread, in milliseconds. It stands still while the thread waits or
// is preempted, and just the difference of two readings on the same thread means something.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The cost of one password check in this process: the median of a few verifications of a fresh
// hash of the password, in time and, with cpuMs, in this thread's CPU (the same on an idle
// machine; less where other processes take the cores).
double passwordCheckMs(const QString& password, double* cpuMs = nullptr)
{
    // Making the hash costs about as much as a check, so it is done once and outside the timed
    // part.
    const QString hash = User::passwordHash(password);
    std::vector<double> samples;
    std::vector<double> cpuSamples;
    // Seven samples, an odd number, so that index 3 of the sorted ones is a true median; a single
    // slow check, such as the first with cold caches, does not move it.
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMs();
        // A failed verification leaves no figure worth using: the function returns -1 and does not
        // touch *cpuMs, which the callers have set to -1 beforehand.
        if (!User::verifyPassword(password, hash))
            return -1;
        cpuSamples.push_back(threadCpuMs() - cpuBefore);
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    std::sort(cpuSamples.begin(), cpuSamples.end());
    // The two medians are picked from separately sorted lists, so time and CPU may come from
    // different checks.
    if (cpuMs != nullptr)
        *cpuMs = cpuSamples[cpuSamples.size() / 2];
    return samples[samples.size() / 2];
}

// The connections spread over client threads, so that no client event loop polls them all;
// the server is measured once every thread has its connections up.
// With whileHeld, that runs on this thread once all are up and held, and then ends the holding
// (settings.stopHolding must be set).
// With serverCpuMs, the server's CPU from the start until all are up: all its threads' and its
// main thread's.
LoadRun::Results measure(const LoadRun::Settings& settings, int threadCount, qint64 serverPid, qint64* rssBefore,
                         qint64* rssAfter, const std::function<void()>& whileHeld = {}, double* serverCpuMs = nullptr,
                         double* serverMainCpuMs = nullptr)
{
    *rssBefore = residentBytes(serverPid);
    // The readings are taken before the first thread starts, so that the differences below hold
    // the whole connect phase and nothing of the client's set-up is missed.
    const double cpuBefore = processCpuMs(serverPid);
    const double mainCpuBefore = mainThreadCpuMs(serverPid);
    // The two semaphores make a meeting point: each load thread releases up once its connections
    // are there and then blocks on hold, until this thread has taken its readings of the server
    // and lets them go on.
    QSemaphore up;
    QSemaphore hold;
    std::vector<LoadRun::Results> results;
    // Sized before the first thread starts and not changed while they run: each thread writes
    // through a reference to its own element, which a reallocation would leave dangling.
    results.resize(size_t(threadCount));
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < threadCount; ++i) {
        LoadRun::Settings share = settings;
        // Spreads the remainder over the first threads, so that the shares add up exactly: 10
        // connections on 4 threads are 3, 3, 2 and 2.
        share.connectionCount = settings.connectionCount / threadCount + (i < settings.connectionCount % threadCount);
        // The limit is split too: 64 on 4 threads are 16 each. A thread needs at least one to make
        // progress, so with more threads than the limit the sum goes above it: 3 on 4 threads
        // become 4.
        share.handshakesInFlight = qMax(1, settings.handshakesInFlight / threadCount);
        // The number of connections in the shares before this one, so that the threads take login
        // names from where the previous one stopped. For 10 connections on 4 threads the offsets
        // are 0, 3, 6 and 8.
        share.loginNameOffset = i * (settings.connectionCount / threadCount) + qMin(i, settings.connectionCount % threadCount);
        // The share is copied, as it ends with this turn of the loop. The semaphores and the
        // result are captured by reference, which holds because this function waits for each
        // thread before it returns.
        threads.emplace_back(QThread::create([share, &up, &hold, &result = results[size_t(i)]] {
            // Built inside the thread function, because Qt objects belong to the thread that
            // creates them, and it is this thread that has to drive them.
            LoadRun run(share);
            // The callback has to be called exactly once by each run, also when some connections
            // failed: without it the acquire of threadCount below would wait forever. While it
            // blocks on hold, this thread does nothing for its connections.
            result = run.run([&] {
                up.release();
                hold.acquire();
            });
        }));
        threads.back()->start();
    }
    // Passes once all threads have reported. From here until hold is released the load threads
    // stand still, so the memory and CPU readings see the server with its connections up and no
    // pings coming in.
    up.acquire(threadCount);
    *rssAfter = residentBytes(serverPid);
    // Both pointers have to be given for either to be filled. A first reading below 0 means the
    // process could not be read, and is passed on as -1 rather than as a difference.
    if (serverCpuMs != nullptr && serverMainCpuMs != nullptr) {
        *serverCpuMs = cpuBefore >= 0 ? processCpuMs(serverPid) - cpuBefore : -1;
        *serverMainCpuMs = mainCpuBefore >= 0 ? mainThreadCpuMs(serverPid) - mainCpuBefore : -1;
    }
    // The threads are let go before whileHeld runs, since that needs them at work: the receivers
    // of a fan-out must read their messages while the sender posts. whileHeld must set the stop
    // flag on each of its ways out, or the waits below last for the whole holding time.
    hold.release(threadCount);
    if (whileHeld)
        whileHeld();
    LoadRun::Results all;
    for (int i = 0; i < threadCount; ++i) {
        // The results may be read once the thread has ended; waiting for it also orders its writes
        // before the reads here.
        threads[size_t(i)]->wait();
        const LoadRun::Results& part = results[size_t(i)];
        all.held += part.held;
        all.failed += part.failed;
        all.dropped += part.dropped;
        all.loginsRefused += part.loginsRefused;
        all.loginsRefusedUnknownError += part.loginsRefusedUnknownError;
        all.closedBeforeAnswer += part.closedBeforeAnswer;
        all.timedOut += part.timedOut;
        // The threads connect side by side, so the phase lasts as long as the slowest of them, not
        // as long as their sum: 900, 1000 and 950 ms make 1000.
        all.connectPhaseMs = qMax(all.connectPhaseMs, part.connectPhaseMs);
        // The single samples are joined, not the threads' percentiles, since the percentile of a
        // whole cannot be worked out from those of its parts.
        all.handshakeMs.insert(all.handshakeMs.end(), part.handshakeMs.begin(), part.handshakeMs.end());
        all.loginMs.insert(all.loginMs.end(), part.loginMs.begin(), part.loginMs.end());
        all.pingMs.insert(all.pingMs.end(), part.pingMs.begin(), part.pingMs.end());
        all.deliveryMs.insert(all.deliveryMs.end(), part.deliveryMs.begin(), part.deliveryMs.end());
    }
    return all;
}

// One native connection of this thread, used blocking: the administrator's requests, the
// fan-out's sender and the disconnect wave's probe.
class BlockingClient
{
public:
    // Brings the connection up as far as the caller needs. With logIn it goes through handshake
    // answer and login and returns true just for a successful login. Without, the first frame of
    // whatever kind is enough, which also suits the echo server, whose answer is the request
    // itself. A false leaves the client unusable for the other methods.
    bool open(const LoadRun::Settings& settings, bool logIn)
    {
        m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_socket.connectToHostEncrypted(settings.host, settings.port);
        if (!m_socket.waitForEncrypted(kTimeoutMs))
            return false;
        // Switches Nagle's algorithm off, so that small frames leave at once instead of waiting
        // for the acknowledgement of earlier ones, which would show up in the measured times. It
        // is set after connecting, as it needs an open socket.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket.write(LoadRun::handshakeRequestFrame());
        if (!logIn)
            return !nextFrame(kTimeoutMs).isNull();
        // The login goes out after the handshake's answer has come, one step at a time. Its
        // content is not needed here, so the message is dropped at once.
        if (await(NetworkMessageType::HandshakeResponse) == nullptr)
            return false;
        send(LoginRequest(2, settings.userName, settings.password, ClientType::LinuxDesktop, QString(), false));
        const std::unique_ptr<NetworkMessage> login = await(NetworkMessageType::LoginResponse);
        // The cast needs no check of its own, because await() returns either null or a message of
        // the type asked for.
        return login != nullptr
               && static_cast<const LoginResponse*>(login.get())->status().value() == LoginResponseStatus::Success;
    }

    // Hands the frame to the system without waiting for an answer. Several requests can thus be
    // sent in a row and their answers read later; what the flush cannot write at once goes out
    // during the next wait for data.
    void send(const NetworkMessage& message)
    {
        m_socket.write(LoadRun::framedMessage(message));
        m_socket.flush();
    }

    // The next frame's payload; null when none comes in time.
    QByteArray nextFrame(int timeoutMs)
    {
        // The time limit covers the whole call. With 60000 ms and a frame that trickles in, a wait
        // that begins after 45000 ms gets 15000 at most.
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // The buffer is tried before the socket, since one read may have brought several
            // frames: waiting first could stall on data that is already here.
            const DataFrame frame = DataFrame::readFrom(&m_buffer, kMaxFramePayloadSize);
            // A frame without content must not look like a timeout to the callers, who test
            // isNull(). QByteArray("") is empty but not null.
            if (!frame.isNull())
                return frame.data().isNull() ? QByteArray("") : frame.data();
            const qint64 left = timeoutMs - timer.elapsed();
            // Null also stands for a connection that was closed or broke. The bytes of a frame
            // begun so far stay in m_buffer, so a later call can complete it.
            if (left <= 0 || !m_socket.waitForReadyRead(int(left)))
                return QByteArray();
            m_buffer.append(m_socket.readAll());
        }
    }

    // Reads frames until one of this type comes and throws the others away, events as well as
    // answers to other requests. Answers must therefore be awaited in the order in which they
    // arrive, or an earlier await swallows the one needed later. Returns null on a timeout or a
    // lost connection; the caller owns the message.
    std::unique_ptr<NetworkMessage> await(NetworkMessageType::Value type, int timeoutMs = kTimeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            // Each frame gets what is left of the limit, so that a stream of frames of other types
            // cannot prolong the wait.
            const QByteArray payload = nextFrame(int(timeoutMs - timer.elapsed()));
            if (payload.isNull())
                return nullptr;
            std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
            // A payload that gives no message is passed over like one of another type, and the
            // wait goes on.
            if (message != nullptr && message->type() == type)
                return message;
        }
        return nullptr;
    }

private:
    QSslSocket m_socket;
    // Bytes received and not yet handed out as a frame; they have to outlive a call, because a
    // read may end in the middle of a frame or hold the start of the next.
    QByteArray m_buffer;
};

// A rate per second as text without decimals: 500 in 2500000000 ns is "200". A time of 0 counts as
// 1 ns, so that nothing done in no time gives "0" and no division by zero.
QString rate(double count, qint64 ns)
{
    return QString::number(count * 1e9 / double(qMax<qint64>(1, ns)), 'f', 0);
}

// Creates a public room as the administrator and adds the accounts; its id, or -1.
qint64 createRoomWith(const LoadRun::Settings& settings, const std::vector<LoadRun::Account>& accounts, int count,
                      QString* error)
{
    // A connection just for the set-up; it closes when this function returns, so it does not run
    // beside the load.
    BlockingClient admin;
    if (!admin.open(settings, true)) {
        *error = QStringLiteral("the administrator's login failed");
        return -1;
    }
    admin.send(CreatePublicRoomRequest(10, QStringLiteral("fan-out of %1").arg(count)));
    const std::unique_ptr<NetworkMessage> created = admin.await(NetworkMessageType::CreatePublicRoomResponse);
    if (created == nullptr || static_cast<const Response*>(created.get())->error().hasError()) {
        *error = QStringLiteral("no room");
        return -1;
    }
    const qint64 roomId = static_cast<const CreatePublicRoomResponse*>(created.get())->createdRoomId();
    // The requests are sent in one go and their answers collected afterwards, which saves a round
    // trip per member. accounts must hold at least count entries; the first count of them become
    // members.
    for (int i = 0; i < count; ++i)
        admin.send(AddUserToPublicRoomRequest(100 + i, accounts[size_t(i)].userId, roomId));
    // The answers are counted, not matched to their request by id: the room is good when count of
    // them came without an error. The first bad or absent one gives the whole room up.
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<NetworkMessage> added = admin.await(NetworkMessageType::AddUserToPublicRoomResponse);
        if (added == nullptr || static_cast<const Response*>(added.get())->error().hasError()) {
            *error = QStringLiteral("a member was not added");
            return -1;
        }
    }
    return roomId;
}

// What one fan-out run yields. fanOut() fills it partly from its sender, partly from the
// receivers' threads once these have ended; reportFanOut() turns it into rates.
struct FanOutFigures
{
    // The receivers asked for. The deliveries expected are this times messages, even when fewer
    // came up; held tells how many did.
    int receivers = 0;
    int messages = 0;
    // Creations that were answered without an error. This also steers the sender, since sent minus
    // created is what is in flight.
    int created = 0;
    qint64 delivered = 0;
    // From the first send to the end of the last answer read, or to the point where the sender
    // gave up.
    qint64 createNs = 0;
    // From the first send to the last delivery a receiver noted, 0 when there was none.
    qint64 deliverNs = 0;
    // Stays at -1 when the sender did not come up, so that the report leaves the CPU line out.
    double mainCpuMs = -1;
    std::vector<double> deliveryMs;
    int held = 0;
};

// M receivers held in one room while the sender keeps messagesInFlight creations unanswered at
// most; against the relay baseline (roomId < 0) the echo of the sender's frame is its answer.
FanOutFigures fanOut(const LoadRun::Settings& base, int threadCount, qint64 pid, const QStringList& receiverNames,
                     qint64 roomId, int messages, int messagesInFlight)
{
    FanOutFigures figures;
    figures.receivers = int(receiverNames.size());
    figures.messages = messages;
    const bool baseline = roomId < 0;
    // The sender writes the times while receivers on other threads read them, hence the atomics.
    // They cannot be moved, so the vector gets its full size at once, one entry per message index.
    std::vector<std::atomic<qint64>> sentAtNs(static_cast<size_t>(messages));
    std::atomic<qint64> delivered{0};
    std::atomic<qint64> lastDeliveryNs{0};
    std::atomic<bool> stop{false};
    // The receivers get their own copy, while base stays as it is for the sender, which uses the
    // user name in it and is no receiver.
    LoadRun::Settings settings = base;
    settings.connectionCount = int(receiverNames.size());
    settings.loginNames = receiverNames;
    // An hour, meant as longer than a run takes: the stop flag ends the holding. The pointers set
    // below lead to locals of this function, which live on until measure() has waited for the
    // threads.
    settings.holdMs = 3600 * 1000;
    settings.stopHolding = &stop;
    settings.deliveryMarker = kDeliveryMarker;
    settings.sentAtNs = &sentAtNs;
    settings.deliveredCount = &delivered;
    settings.lastDeliveryNs = &lastDeliveryNs;
    qint64 before = -1;
    qint64 after = -1;
    // The function passed in runs as whileHeld, on this thread, once the receivers are up. The
    // sender's connecting is thus outside the figures, and no message is sent before its receivers
    // are there.
    const LoadRun::Results results = measure(settings, threadCount, pid, &before, &after, [&] {
        BlockingClient sender;
        if (!sender.open(base, !baseline)) {
            std::fprintf(stderr, "the sender did not come up\n");
            // The receivers must be let go on this way out too, or measure() would wait for them
            // until their hour is over.
            stop = true;
            return;
        }
        // The product is taken in 64 bits. 500 messages to 200 receivers make 100000 deliveries.
        const qint64 expected = qint64(messages) * figures.receivers;
        const double cpuBefore = mainThreadCpuMs(pid);
        const qint64 start = LoadRun::steadyNowNs();
        int sent = 0;
        while (figures.created < messages) {
            // Fills the window, then the outer loop reads one frame and comes back. With a limit
            // of 1 each message waits for the answer to the one before; with 4, messages 0 to 3 go
            // out together and 4 follows the first answer.
            while (sent < messages && sent - figures.created < messagesInFlight) {
                // Stored before the frame is sent, since a receiver on another thread may have the
                // message before send() returns and would then find no time.
                sentAtNs[size_t(sent)] = LoadRun::steadyNowNs();
                // The semicolon marks the end of the digits, so that the index can be read out of
                // a payload in which more bytes follow.
                sender.send(CreateTextMessageRequest(1000 + sent, roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                     QString::fromLatin1(kDeliveryMarker) + QString::number(sent) + QLatin1Char(';'),
                                                     QByteArray()));
                ++sent;
            }
            // Takes each frame as it comes instead of awaiting a type, because the relay's frames
            // are told by the marker and the server's by their message type.
            const QByteArray payload = sender.nextFrame(kTimeoutMs);
            if (payload.isNull()) {
                std::fprintf(stderr, "a creation was not answered\n");
                // Leaves the sending but not the run: the deliveries of the messages already
                // created are still waited for and reported.
                break;
            }
            if (baseline) {
                // The relay's echo of the sender's own frame holds the marker and counts as the
                // answer. Other frames are read past, without letting another message out.
                if (LoadRun::markedIndex(payload, kDeliveryMarker) >= 0)
                    ++figures.created;
                continue;
            }
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
            // The sender may get other messages on its connection besides the answers; they
            // neither count nor end the loop.
            if (message != nullptr && message->type() == NetworkMessageType::CreateTextMessageResponse) {
                if (static_cast<const Response*>(message.get())->error().hasError()) {
                    std::fprintf(stderr, "a creation was refused: %s\n",
                                 qPrintable(static_cast<const Response*>(message.get())->error().errorText()));
                    break;
                }
                ++figures.created;
            }
        }
        figures.createNs = LoadRun::steadyNowNs() - start;
        // Waits for the deliveries while they keep coming; a receiver whose login failed gets none.
        qint64 seen = -1;
        qint64 lastProgress = LoadRun::steadyNowNs();
        // Ends when all deliveries are in, or five seconds after the last one seen. seen starts at
        // -1, so that the first turn counts as progress even with nothing delivered. The idle wait
        // does not lengthen deliverNs, which uses the receivers' own time of the last delivery.
        while (delivered.load() < expected && LoadRun::steadyNowNs() - lastProgress < 5000000000LL) {
            if (delivered.load() != seen) {
                seen = delivered.load();
                lastProgress = LoadRun::steadyNowNs();
            }
            QThread::msleep(1);
        }
        figures.mainCpuMs = mainThreadCpuMs(pid) - cpuBefore;
        // Without a delivery lastDeliveryNs is still 0, far before start; the qMax turns that into
        // a time of 0 instead of a negative one.
        figures.deliverNs = qMax<qint64>(lastDeliveryNs.load(), start) - start;
        stop = true;
    });
    // Read after measure() has returned, when the receivers' threads have ended and the counter
    // can no longer move.
    figures.delivered = delivered.load();
    figures.deliveryMs = results.deliveryMs;
    figures.held = results.held;
    return figures;
}

void reportFanOut(const char* name, const FanOutFigures& f, int messagesInFlight)
{
    std::printf("%s, %d receivers held of %d, %d messages, %d in flight:\n", name, f.held, f.receivers, f.messages,
                messagesInFlight);
    // The two rates have different times under them, as the last delivery may come well after the
    // last creation was answered.
    std::printf("  %s created/s, %s deliveries/s (%lld of %lld delivered)\n", qPrintable(rate(f.created, f.createNs)),
                qPrintable(rate(double(f.delivered), f.deliverNs)), static_cast<long long>(f.delivered),
                static_cast<long long>(qint64(f.messages) * f.receivers));
    std::printf("  send to delivery ms: %s\n", qPrintable(percentiles(f.deliveryMs)));
    // The same CPU time seen per message and per delivery: 1000 ms for 500 messages and 100000
    // deliveries are 2.000 ms and 10.00 us. The conditions keep both divisions from a zero.
    if (f.mainCpuMs >= 0 && f.created > 0) {
        std::printf("  main thread CPU: %.3f ms per message, %.2f us per delivery\n", f.mainCpuMs / f.created,
                    f.delivered > 0 ? f.mainCpuMs * 1000.0 / double(f.delivered) : 0.0);
    }
    std::fflush(stdout);
}

// What the probe saw of a disconnect wave. Times are in milliseconds, and -1 stands for a figure
// that was not reached, for instance because the probe did not come up.
struct WaveFigures
{
    int held = 0;
    // The connections that failed to come up and those that were lost while held, together.
    int notUp = 0;
    // Counted from the moment of the close, not from the ping's own send as longestPingMs is.
    double firstPingMs = -1;
    double longestPingMs = -1;
    // When the quiet stretch began, not when it had lasted long enough to be recognised. Remains
    // -1 when the pings did not settle in time.
    double settledAfterMs = -1;
    double mainCpuMs = -1;
    int pings = 0;
    // The probe's ping before the close, the median of a few: the baseline of the figures above.
    double idlePingMs = -1;
    // Until the load threads had closed all their clients and the probe had settled.
    double clientsClosedMs = -1;
};

// N held, a probe beside them; all N close at once, and from that moment the probe pings one
// after another, while the load threads still close their clients, until its pings have been
// answered within 50 ms for two seconds (at most two minutes).
WaveFigures disconnectWave(const LoadRun::Settings& base, int threadCount, qint64 pid, bool logIn)
{
    WaveFigures figures;
    std::atomic<bool> stop{false};
    LoadRun::Settings settings = base;
    settings.holdMs = 3600 * 1000;
    settings.stopHolding = &stop;
    // Makes the load threads close their clients together once stop is set: this is the wave
    // itself.
    settings.closeAllOnStop = true;
    // Comes up once the others are: the server closes a connection silent for 45 s.
    std::unique_ptr<BlockingClient> probe;
    qint64 before = -1;
    qint64 after = -1;
    double cpuBefore = -1;
    qint64 closedAt = 0;
    // One ping and its answer in milliseconds, or -1 when none came within two minutes. Logged in,
    // it waits for the ping's own answer, past events that come in between; otherwise the next
    // frame counts, as the echo server sends the request back.
    const auto ping = [&] {
        const qint64 sentAt = LoadRun::steadyNowNs();
        probe->send(TcpPingRequest(3, QDateTime::currentMSecsSinceEpoch(), 0));
        const bool answered = logIn ? probe->await(NetworkMessageType::TcpPingResponse, 120000) != nullptr
                                    : !probe->nextFrame(120000).isNull();
        return answered ? double(LoadRun::steadyNowNs() - sentAt) / 1e6 : -1.0;
    };
    const auto pingUntilSettled = [&] {
        // The send time of the first ping in the present unbroken row of quick ones; 0 while there
        // is no such row.
        qint64 quietSince = 0;
        for (;;) {
            const qint64 sentAt = LoadRun::steadyNowNs();
            const double ms = ping();
            const qint64 now = LoadRun::steadyNowNs();
            if (ms < 0) {
                std::fprintf(stderr, "a ping of the probe was not answered\n");
                break;
            }
            ++figures.pings;
            if (figures.firstPingMs < 0)
                figures.firstPingMs = double(now - closedAt) / 1e6;
            figures.longestPingMs = qMax(figures.longestPingMs, ms);
            // One slow ping ends the row, and the two seconds start anew with the next quick one.
            // The row begins at a ping's sending, since the server was already responsive then.
            if (ms > 50)
                quietSince = 0;
            else if (quietSince == 0)
                quietSince = sentAt;
            // If the ping sent 800 ms after the close is the first of an unbroken quick row, the
            // loop ends with the first answer later than 2800 ms, and settledAfterMs is 800.
            if (quietSince != 0 && now - quietSince > 2000000000LL) {
                figures.settledAfterMs = double(quietSince - closedAt) / 1e6;
                break;
            }
            // Gives up two minutes after the close, with settledAfterMs still at -1. The check
            // comes after an answer, so a slow last ping can take the loop past that limit.
            if (now - closedAt > 120000000000LL)
                break;
            QThread::msleep(5);
        }
    };
    const LoadRun::Results results = measure(settings, threadCount, pid, &before, &after, [&] {
        probe = std::make_unique<BlockingClient>();
        // Without a probe there is nothing to time, but the run goes on to set stop, so that the
        // load threads end and measure() returns.
        if (!probe->open(base, logIn))
            probe.reset();
        // Leaves the server a second to finish with the connecting, so that the idle pings are
        // those of a server at rest.
        QThread::msleep(1000);
        std::vector<double> idle;
        // 21 pings, an odd number: the median is index 10 of the sorted ones.
        for (int i = 0; probe != nullptr && i < 21; ++i) {
            idle.push_back(ping());
            QThread::msleep(5);
        }
        if (!idle.empty()) {
            std::sort(idle.begin(), idle.end());
            figures.idlePingMs = idle[idle.size() / 2];
        }
        cpuBefore = mainThreadCpuMs(pid);
        // Taken right before the flag is set, as the zero point of the figures. The CPU reading
        // comes first, so that reading it does not count as time after the close.
        closedAt = LoadRun::steadyNowNs();
        stop = true;
        // Pings at once, without waiting for the load threads: the time during which the server
        // works through the closed connections is what is to be seen.
        if (probe != nullptr)
            pingUntilSettled();
    });
    // measure() returns when the probe is done and the load threads have ended, so this is the
    // later of the two.
    figures.clientsClosedMs = double(LoadRun::steadyNowNs() - closedAt) / 1e6;
    figures.held = results.held;
    figures.notUp = results.failed + results.dropped;
    // What measure() gave is still returned, the probe's figures being left at -1.
    if (probe == nullptr) {
        std::fprintf(stderr, "the probe did not come up\n");
        return figures;
    }
    figures.mainCpuMs = mainThreadCpuMs(pid) - cpuBefore;
    return figures;
}

void reportWave(const char* name, int count, const WaveFigures& f)
{
    std::printf("%s, disconnect wave of %d (held %d, %d failed or dropped before):\n", name, count, f.held, f.notUp);
    std::printf("  the probe's first ping answered %.1f ms after the close; longest ping %.1f ms (%d pings)\n",
                f.firstPingMs, f.longestPingMs, f.pings);
    std::printf("  pings within 50 ms again %.1f ms after the close; main thread CPU meanwhile %.0f ms\n",
                f.settledAfterMs, f.mainCpuMs);
    // How many times longer the first answer took than an idle ping: 120 ms after the close
    // against 0.5 ms idle prints 240.
    std::printf("  the probe's idle ping before the close %.2f ms (median of 21); first answer after the close / idle "
                "ping: %.0f\n",
                f.idlePingMs, f.idlePingMs > 0 ? f.firstPingMs / f.idlePingMs : 0.0);
    std::printf("  the clients closed and the probe settled %.0f ms after the close\n", f.clientsClosedMs);
    std::fflush(stdout);
}

// N native connections opened one after another on an otherwise idle server: the time from the
// end of each one's TLS handshake to the first frame back, the answer to its handshake request.
// Against the echo baseline the echo of that request is the answer.
struct FirstAnswerFigures
{
    // Each connection ends up either here or as one sample in ms, so the two add up to the count.
    int failed = 0;
    std::vector<double> ms;
};

// Times one connection after another, so that no other connection of this program competes with
// the one timed. With anyFrame the first whole frame is the answer; without it that frame must be
// a handshake response, or the connection counts as failed.
FirstAnswerFigures firstAnswers(const LoadRun::Settings& settings, int count, bool anyFrame)
{
    FirstAnswerFigures figures;
    // Built once ahead of the loop, so that making the frame is not part of a timed answer.
    const QByteArray request = LoadRun::handshakeRequestFrame();
    for (int i = 0; i < count; ++i) {
        QSslSocket socket;
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(settings.host, settings.port);
        if (!socket.waitForEncrypted(kTimeoutMs)) {
            ++figures.failed;
            continue;
        }
        // The clock starts when TLS is done, so that the cost of the TLS handshake, alike for
        // server and baseline, stays out of the figure.
        const qint64 encryptedAt = LoadRun::steadyNowNs();
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket.write(request);
        socket.flush();
        QByteArray buffer;
        DataFrame frame;
        // A frame may arrive in pieces, so reading goes on until it is whole. The time limit holds
        // for each wait; a closed connection ends the loop with the frame still null.
        while (frame.isNull() && socket.waitForReadyRead(kTimeoutMs)) {
            buffer.append(socket.readAll());
            frame = DataFrame::readFrom(&buffer, kMaxFramePayloadSize);
        }
        // Taken before the message is decoded, so that this program's own parsing of it does not
        // count.
        const qint64 answeredAt = LoadRun::steadyNowNs();
        bool answered = !frame.isNull();
        if (answered && !anyFrame) {
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(frame.data()));
            answered = message != nullptr && message->type() == NetworkMessageType::HandshakeResponse;
        }
        if (answered)
            figures.ms.push_back(double(answeredAt - encryptedAt) / 1e6);
        else
            ++figures.failed;
        // Drops the connection at once instead of closing it in an orderly way, so that the next
        // one is opened without a wait.
        socket.abort();
    }
    return figures;
}

void reportFirstAnswers(const char* name, int count, const FirstAnswerFigures& f)
{
    std::printf("%s, %d connections one after another (%d failed):\n", name, count, f.failed);
    std::printf("  TLS handshake done to first answer ms: %s\n", qPrintable(percentiles(f.ms)));
    std::fflush(stdout);
}

using bench_support::numberAfter;

// The outcome of one HTTP load, used both for the part of a single client thread and for the sum
// over them.
struct HttpFigures
{
    // Answers with status 200. Other statuses go to failed, but the times of both are in ms.
    int answered = 0;
    int failed = 0;
    qint64 ns = 0;
    std::vector<double> ms;
};

// count requests over connections keep-alive connections spread over client threads, one in
// flight on each.
HttpFigures httpLoad(quint16 port, int connections, int threadCount, int count,
                     const std::function<QByteArray(int)>& requestOf)
{
    using Connection = bench_support::KeepAliveTlsConnection;
    std::vector<HttpFigures> parts;
    HttpFigures all;
    // The load sends through the first function and asks the second whether the answer is in. Each
    // client thread writes to its own entry of parts, so no lock is needed; requestOf has to bear
    // calls from several threads at once.
    all.ns = runKeepAliveLoad<Connection>(
        port, connections, threadCount, count, kTimeoutMs, &parts,
        [&](Connection& connection, int i) { connection.send(requestOf(i)); },
        [](Connection& connection, HttpFigures& part) {
            // Asks without waiting, so that a thread can look after its other connections. An
            // empty result means the answer is not complete yet, and false leaves the request
            // open.
            const QByteArray answer = connection.poll(0);
            if (answer.isEmpty())
                return false;
            part.ms.push_back(connection.elapsedMs());
            if (answer.startsWith("HTTP/1.1 200 "))
                ++part.answered;
            else
                ++part.failed;
            return true;
        });
    for (const HttpFigures& part : parts) {
        all.answered += part.answered;
        all.failed += part.failed;
        all.ms.insert(all.ms.end(), part.ms.begin(), part.ms.end());
    }
    return all;
}

void reportHttp(const char* name, const HttpFigures& f)
{
    // The rate counts the answers with 200, while the percentiles cover the others as well.
    std::printf("  %-44s %8s /s  (%d answered 200, %d other)  ms: %s\n", name,
                qPrintable(rate(f.answered, f.ns)), f.answered, f.failed, qPrintable(percentiles(f.ms)));
    std::fflush(stdout);
}

// Keep-alive GETs of /api/v1/status and posts of messages as the administrator, by Bearer.
// Beside each figure, with the server's process: the main thread's CPU per answer.
int webApi(quint16 port, const LoadRun::Settings& settings, int connections, int threadCount, int count, bool baseline,
           qint64 serverPid = 0, const QList<int>& uploadKib = {}, const QList<int>& attachmentKib = {})
{
    double cpuMs = 0;
    // Prints the CPU used since the last reading, divided by the answers: 2000 ms for 100000
    // answers are 20.0 us. It then reads anew, so that the printing does not count for the next
    // figure. Each load must therefore be followed by its own call.
    const auto reportCpu = [&](const HttpFigures& f) {
        const double now = mainThreadCpuMs(serverPid);
        if (serverPid > 0 && f.answered > 0)
            std::printf("    main thread CPU per answer: %.1f us\n", (now - cpuMs) * 1000.0 / f.answered);
        cpuMs = mainThreadCpuMs(serverPid);
    };
    QByteArray auth;
    // The baseline run skips the login and the making of a room, so it sends no Authorization
    // header and uses this id just to fill the path.
    QByteArray roomId = "1";
    if (!baseline) {
        // This connection ends with the block, before the load starts, and does not count among
        // its clients.
        bench_support::KeepAliveTlsConnection first;
        if (!first.open(port))
            return 1;
        const QByteArray sessionHex = bench_support::webApiLogin(&first, settings.userName, settings.password);
        if (sessionHex.isEmpty())
            return 1;
        auth = "Authorization: Bearer " + sessionHex + "\r\n";
        QByteArray user;
        roomId = bench_support::webApiRoomWithNewUser(&first, auth, "web-reader", settings.password, &user);
        if (roomId.isEmpty()) {
            std::fprintf(stderr, "no room for the posts:\n%s\n", user.constData());
            return 1;
        }
    }
    // Read again here, so that the login and the making of the room do not fall on the first
    // figure.
    cpuMs = mainThreadCpuMs(serverPid);
    const HttpFigures gets = httpLoad(port, connections, threadCount, count,
                                      [&](int) { return bench_support::jsonRequest("GET", "/api/v1/status", auth); });
    reportHttp("keep-alive GET /api/v1/status", gets);
    reportCpu(gets);
    // A quarter as many posts as GETs: 100000 requests make 25000 posts. The index in the content
    // makes each message a different one.
    const HttpFigures posts = httpLoad(port, connections, threadCount, count / 4, [&](int i) {
        return bench_support::jsonRequest("POST", "/api/v1/rooms/" + roomId + "/messages", auth,
                           "{\"content\": \"web load " + QByteArray::number(i) + "\"}");
    });
    reportHttp("keep-alive POST /api/v1/rooms/ID/messages", posts);
    reportCpu(posts);
    for (const int kib : uploadKib) {
        // Each is answered 400 once its body is in, as no JSON.
        HttpFigures uploads = webUploads(port, auth, roomId, kib, connections, threadCount, httpLoad);
        // httpLoad() counts a 400 as failed, though it is the answer looked for here. exchange
        // moves that count over and leaves 0 behind, so that the rate and the CPU per answer, both
        // taken from answered, have something to count.
        uploads.answered += std::exchange(uploads.failed, 0);
        std::printf("  %-44s %8s /s  (%d answered)  ms: %s\n",
                    qPrintable(QStringLiteral("keep-alive upload of %1 KiB").arg(kib)),
                    qPrintable(rate(uploads.answered, uploads.ns)), uploads.answered, qPrintable(percentiles(uploads.ms)));
        reportCpu(uploads);
    }
    if (attachmentKib.isEmpty())
        return 0;
    bench_support::KeepAliveTlsConnection poster;
    if (!poster.open(port))
        return 1;
    // Any message of the room takes the attachments.
    const QByteArray message =
        poster.exchange(bench_support::jsonRequest("GET", "/api/v1/rooms/" + roomId + "/messages", auth));
    // The posts above have put messages into the room, so the list holds an id to take.
    const QByteArray textMessageId = numberAfter(message, "messageId");
    if (textMessageId.isEmpty()) {
        std::fprintf(stderr, "no message for the attachments:\n%s\n", message.constData());
        return 1;
    }
    // That reading of the room is no upload's.
    cpuMs = mainThreadCpuMs(serverPid);
    for (const int kib : attachmentKib) {
        // For each size first the unknown message, then the real one: the difference between the
        // two lines is what storing the attachment adds to reading its body.
        for (const bool stored : {false, true}) {
            HttpFigures uploads = webAttachments(port, auth, stored ? textMessageId : QByteArray("999999999"), kib,
                                                 connections, threadCount, httpLoad);
            // Just the run with the unknown id expects a refusal. In a stored run an answer other
            // than 200 remains a failure and is printed as one.
            if (!stored)
                uploads.answered += std::exchange(uploads.failed, 0);
            std::printf("  %-44s %8s /s  (%d answered, %d failed)  ms: %s\n",
                        qPrintable(QStringLiteral("keep-alive attachment of %1 KiB, %2")
                                       .arg(kib)
                                       .arg(stored ? QStringLiteral("stored") : QStringLiteral("body only"))),
                        qPrintable(rate(uploads.answered, uploads.ns)), uploads.answered, uploads.failed,
                        qPrintable(percentiles(uploads.ms)));
            reportCpu(uploads);
        }
    }
    return 0;
}

// The baseline's side of the program: it serves until it is killed by the process that started it.
// Returns 1 when the credentials cannot be loaded or no port can be had.
int serveTls(const QString& certificateFile, const QString& keyFile, EchoTlsServer::Kind kind, const QByteArray& marker)
{
    QList<QSslCertificate> chain;
    QSslKey privateKey;
    if (!loadTlsCredentials(certificateFile, keyFile, &chain, &privateKey))
        return 1;
    EchoTlsServer server(chain, privateKey, kind, marker);
    // Port 0 lets the system pick a free one, so that several runs do not get in each other's way.
    // It listens on the loopback address alone.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    // startBaseline() reads this line and takes its third word as the port, so the wording must
    // not change on one side alone. The flush is needed because the output is a pipe: without it
    // the line would stay in the buffer and the parent would run into its time limit.
    std::printf("listening on %u\n", server.serverPort());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// The minimal TLS server of this program as a process of its own; its port, or 0.
quint16 startBaseline(QProcess* baseline, const QStringList& kindArguments, const QString& certificate, const QString& key)
{
    // Starts this same executable with the server role, the kind's options and the two files as
    // the positional arguments. The caller owns the process and kills it after the run; on an
    // early return the destructor of QProcess does so.
    baseline->start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--serve-tls")} + kindArguments + QStringList{certificate, key});
    if (!baseline->waitForReadyRead(30000)) {
        std::fprintf(stderr, "the minimal TLS server did not start\n");
        return 0;
    }
    // "listening on 40123" split at the blanks has the port at index 2. A line of another form
    // yields an empty word and so 0, which the callers take as a failure.
    return quint16(baseline->readLine().trimmed().split(' ').value(2).toUInt());
}

}  // namespace

// Picks one mode by its option and returns from it; the modes are tried in a fixed order, so of
// several given the first one tested wins. The plain connection run at the end is what remains
// when none is set. Where a baseline is possible, it is run after the server with the same load,
// on a server process started for it and killed afterwards.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Comes before the first socket. A baseline process started later inherits the raised limit.
    raiseOpenFileLimit();
    QCommandLineParser parser;
    const QCommandLineOption serveTlsOption(QStringLiteral("serve-tls"));
    const QCommandLineOption relayOption(QStringLiteral("relay"), QStringLiteral("The baseline relays frames with MARKER."),
                                         QStringLiteral("MARKER"));
    const QCommandLineOption httpOption(QStringLiteral("http"), QStringLiteral("The baseline answers HTTP requests."));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("The server's port."), QStringLiteral("P"));
    const QCommandLineOption pidOption(QStringLiteral("server-pid"), QStringLiteral("The server's process."),
                                       QStringLiteral("PID"));
    const QCommandLineOption certificateOption(QStringLiteral("certificate"),
                                               QStringLiteral("The server's certificate, for the baseline."),
                                               QStringLiteral("FILE"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Its private key."), QStringLiteral("FILE"));
    // The limit for all client threads together; measure() divides it among them.
    const QCommandLineOption inFlightOption(QStringLiteral("in-flight"), QStringLiteral("Handshakes in flight."),
                                            QStringLiteral("K"), QStringLiteral("64"));
    const QCommandLineOption threadsOption(QStringLiteral("client-threads"), QStringLiteral("Client threads."),
                                           QStringLiteral("T"), QStringLiteral("4"));
    const QCommandLineOption holdOption(QStringLiteral("hold-seconds"), QStringLiteral("Holding time."),
                                        QStringLiteral("S"), QStringLiteral("40"));
    const QCommandLineOption pingOption(QStringLiteral("ping-interval-seconds"), QStringLiteral("Ping interval."),
                                        QStringLiteral("S"), QStringLiteral("30"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Logs every connection in as this user."),
                                        QStringLiteral("NAME"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Its password."),
                                            QStringLiteral("PASSWORD"));
    const QCommandLineOption accountsOption(
        QStringLiteral("accounts"),
        QStringLiteral("Creates K accounts as the --user administrator and spreads the logins over them."),
        QStringLiteral("K"), QStringLiteral("1"));
    const QCommandLineOption fanOutOption(
        QStringLiteral("fan-out"),
        QStringLiteral("Holds M receivers in one room (one run per value of a comma list) while the administrator posts."),
        QStringLiteral("M"));
    const QCommandLineOption messagesOption(QStringLiteral("messages"), QStringLiteral("Messages per fan-out run."),
                                            QStringLiteral("X"), QStringLiteral("500"));
    const QCommandLineOption messagesInFlightOption(QStringLiteral("messages-in-flight"),
                                                    QStringLiteral("Unanswered creations at most."), QStringLiteral("K"),
                                                    QStringLiteral("1"));
    const QCommandLineOption waveOption(QStringLiteral("disconnect-wave"),
                                        QStringLiteral("Closes all N at once and times a remaining client's pings."));
    const QCommandLineOption firstAnswerOption(
        QStringLiteral("first-answer"),
        QStringLiteral("Opens N connections one after another and times each handshake answer after TLS."));
    const QCommandLineOption webApiOption(QStringLiteral("web-api"),
                                          QStringLiteral("C keep-alive Web API clients (GETs, then posts), no native ones."),
                                          QStringLiteral("C"));
    const QCommandLineOption requestsOption(QStringLiteral("requests"), QStringLiteral("GETs of the Web API run."),
                                            QStringLiteral("R"), QStringLiteral("100000"));
    const QCommandLineOption uploadsOption(QStringLiteral("uploads"),
                                           QStringLiteral("Uploads of these sizes after the Web API run's posts."),
                                           QStringLiteral("KIB"));
    parser.addOption(uploadsOption);
    const QCommandLineOption attachmentsOption(
        QStringLiteral("attachments"),
        QStringLiteral("Multipart attachments of these sizes after the Web API run's uploads: to an unknown message "
                       "(the body only), then stored."),
        QStringLiteral("KIB"));
    parser.addOption(attachmentsOption);
    const QCommandLineOption webStreamsOption(
        QStringLiteral("web-streams"),
        QStringLiteral("Times X Web API posts without and with S event streams of the poster's session."),
        QStringLiteral("S"));
    parser.addOption(webStreamsOption);
    const QCommandLineOption loginsHeldOption(
        QStringLiteral("logins-held"),
        QStringLiteral("Times a batch of N logins with H clients held (one batch per value of a comma list)."),
        QStringLiteral("H"));
    parser.addOption(loginsHeldOption);
    const QCommandLineOption webDownloadOption(
        QStringLiteral("web-download"), QStringLiteral("C keep-alive Web API clients downloading attached files."),
        QStringLiteral("C"));
    const QCommandLineOption uploadStallOption(
        QStringLiteral("upload-stall"),
        QStringLiteral("A native client's longest ping while one Web API attachment of MIB MiB is stored."),
        QStringLiteral("MIB"));
    parser.addOption(uploadStallOption);
    const QCommandLineOption loginFloodOption(
        QStringLiteral("login-flood"),
        QStringLiteral("Times N logins from 127.0.0.3, idle and while C connections from 127.0.0.2 send logins of "
                       "unknown names back to back."),
        QStringLiteral("C"));
    parser.addOption(loginFloodOption);
    const QCommandLineOption floodAddressesOption(
        QStringLiteral("flood-addresses"),
        QStringLiteral("The login flood's connections spread over A addresses 127.1.x.y, one connection each in turn."),
        QStringLiteral("A"), QStringLiteral("1"));
    parser.addOption(floodAddressesOption);
    const QCommandLineOption backoffLoginOption(
        QStringLiteral("backoff-login"),
        QStringLiteral("Five wrong passwords and then the right one, native and by Basic: the right one's answer."));
    parser.addOption(backoffLoginOption);
    const QCommandLineOption roundsOption(
        QStringLiteral("rounds"),
        QStringLiteral("The plain run R times on the one server: from the second on, the accounts are known from "
                       "their address."),
        QStringLiteral("R"), QStringLiteral("1"));
    parser.addOption(roundsOption);
    const QCommandLineOption downloadsOption(QStringLiteral("downloads"), QStringLiteral("Downloads of the large file."),
                                             QStringLiteral("R"), QStringLiteral("400"));
    parser.addOptions({webDownloadOption, downloadsOption});
    parser.addOptions({serveTlsOption, relayOption, httpOption, portOption, pidOption, certificateOption, keyOption,
                       inFlightOption, threadsOption, holdOption, pingOption, userOption, passwordOption, accountsOption,
                       fanOutOption, messagesOption, messagesInFlightOption, waveOption, firstAnswerOption, webApiOption,
                       requestsOption});
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("Connections."));
    // Has to come after the last option was added: it ends the program with a message on an option
    // it does not know.
    parser.process(application);
    const QStringList positional = parser.positionalArguments();

    // Handled ahead of the checks below, since this role has neither a port nor a connection
    // count.
    if (parser.isSet(serveTlsOption)) {
        if (positional.size() != 2)
            return 1;
        // With both options given the relay wins; with neither it is the plain echo. The marker
        // passed on is empty unless --relay was set.
        const EchoTlsServer::Kind kind = parser.isSet(relayOption) ? EchoTlsServer::Kind::Relay
                                         : parser.isSet(httpOption) ? EchoTlsServer::Kind::Http
                                                                     : EchoTlsServer::Kind::Echo;
        return serveTls(positional.at(0), positional.at(1), kind, parser.value(relayOption).toLatin1());
    }

    LoadRun::Settings settings;
    settings.port = quint16(parser.value(portOption).toUInt());
    // A missing or unreadable N becomes 0, which the check below refuses for the modes that need
    // it.
    settings.connectionCount = positional.value(0).toInt();
    settings.handshakesInFlight = qMax(1, parser.value(inFlightOption).toInt());
    settings.holdMs = parser.value(holdOption).toInt() * 1000;
    settings.pingIntervalMs = qMax(1, parser.value(pingOption).toInt()) * 1000;
    settings.userName = parser.value(userOption);
    settings.password = parser.value(passwordOption);
    // These modes take their number of clients from their own option, so they may leave N out.
    const bool fanOutMode = parser.isSet(fanOutOption);
    const bool webApiMode = parser.isSet(webApiOption) || parser.isSet(webStreamsOption)
                            || parser.isSet(webDownloadOption) || parser.isSet(uploadStallOption);
    // showHelp() ends the process, so what follows can rely on a port and, where needed, on a
    // positive count. An unreadable port is 0 as well.
    if (settings.port == 0 || (settings.connectionCount <= 0 && !fanOutMode && !webApiMode))
        parser.showHelp(1);
    // The minimal server needs both files; with one of them missing the run goes without a
    // baseline.
    const bool withBaseline = parser.isSet(certificateOption) && parser.isSet(keyOption);
    // The same run against the echo server: no accounts, and any frame back is the answer.
    const auto echoSettings = [&settings] {
        LoadRun::Settings echo = settings;
        echo.userName.clear();
        echo.loginNames.clear();
        echo.anyFrameAnswers = true;
        return echo;
    };
    const qint64 serverPid = parser.value(pidOption).toLongLong();
    // No more threads than connections, so that no thread is left without one: 4 threads for N = 2
    // become 2. In the modes without N this gives 1, which is why they bound the threads by their
    // own number of clients.
    const int threadCount = qBound(1, parser.value(threadsOption).toInt(), qMax(1, settings.connectionCount));

    if (parser.isSet(webStreamsOption)) {
        return webStreamsLoad(settings.port, settings.userName, settings.password, parser.value(webStreamsOption).toInt(),
                              qMax(1, parser.value(messagesOption).toInt()),
                              qMax(1, parser.value(threadsOption).toInt()), serverPid);
    }

    if (parser.isSet(webDownloadOption)) {
        const int clients = qMax(1, parser.value(webDownloadOption).toInt());
        return webDownloadLoad(settings.port, settings.userName, settings.password, clients,
                               qBound(1, parser.value(threadsOption).toInt(), clients),
                               qMax(1, parser.value(downloadsOption).toInt()), serverPid,
                               parser.value(certificateOption), parser.value(keyOption));
    }

    // The native client is logged in before the upload starts and stays open beside it.
    // uploadStallLoad() gets its ping as a function and so needs to know nothing of the native
    // protocol; -1 is a ping without an answer.
    if (parser.isSet(uploadStallOption)) {
        BlockingClient probe;
        if (!probe.open(settings, true)) {
            std::fprintf(stderr, "the probe did not log in\n");
            return 1;
        }
        const auto ping = [&probe] {
            const qint64 sentAt = LoadRun::steadyNowNs();
            probe.send(TcpPingRequest(3, QDateTime::currentMSecsSinceEpoch(), 0));
            return probe.await(NetworkMessageType::TcpPingResponse, 120000) != nullptr
                       ? double(LoadRun::steadyNowNs() - sentAt) / 1e6
                       : -1.0;
        };
        return uploadStallLoad(settings.port, settings.userName, settings.password,
                               qMax(1, parser.value(uploadStallOption).toInt()), serverPid, ping);
    }

    // The other options that set webApiMode have returned above, so this is the run of --web-api
    // itself.
    if (webApiMode) {
        const int clients = qMax(1, parser.value(webApiOption).toInt());
        const int requests = qMax(1, parser.value(requestsOption).toInt());
        const int httpThreads = qBound(1, parser.value(threadsOption).toInt(), clients);
        const double cpuBefore = mainThreadCpuMs(serverPid);
        std::printf("calyte_server, Web API, %d keep-alive clients on %d threads:\n", clients, httpThreads);
        QList<int> uploadKib;
        // "64,,256" gives 64 and 256. A part that is no number, or below 1, becomes 1, which also
        // keeps the division by the size in the uploads from a zero.
        for (const QString& kib : parser.value(uploadsOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
            uploadKib.append(qMax(1, kib.toInt()));
        QList<int> attachmentKib;
        for (const QString& kib : parser.value(attachmentsOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
            attachmentKib.append(qMax(1, kib.toInt()));
        if (webApi(settings.port, settings, clients, httpThreads, requests, false, serverPid, uploadKib, attachmentKib)
            != 0)
            return 1;
        // Spans the whole of webApi(), with its login, its set-up and the uploads asked for,
        // unlike the figures per answer, which start after the set-up.
        std::printf("  main thread CPU over both: %.0f ms\n", mainThreadCpuMs(serverPid) - cpuBefore);
        if (withBaseline) {
            QProcess baseline;
            const quint16 port = startBaseline(&baseline, {QStringLiteral("--http")}, parser.value(certificateOption),
                                               parser.value(keyOption));
            if (port == 0)
                return 1;
            std::printf("minimal TLS HTTP responder, same certificate, one thread (baseline):\n");
            // Gets neither a server process nor upload sizes, so it prints the GETs and the posts
            // without CPU lines.
            webApi(port, settings, clients, httpThreads, requests, true);
            // The minimal server has no end of its own, so it is killed; the wait lets it be
            // reaped before the QProcess goes away.
            baseline.kill();
            baseline.waitForFinished(10000);
        }
        return 0;
    }

    if (parser.isSet(firstAnswerOption)) {
        // From the server a real handshake response is demanded; from the echo server below each
        // frame is good.
        const FirstAnswerFigures ours = firstAnswers(settings, settings.connectionCount, false);
        reportFirstAnswers("calyte_server", settings.connectionCount, ours);
        if (withBaseline) {
            QProcess baseline;
            // Just the port differs between the two runs, so the client side is the same in both.
            LoadRun::Settings baselineSettings = settings;
            baselineSettings.port =
                startBaseline(&baseline, {}, parser.value(certificateOption), parser.value(keyOption));
            if (baselineSettings.port == 0)
                return 1;
            const FirstAnswerFigures echo = firstAnswers(baselineSettings, settings.connectionCount, true);
            reportFirstAnswers("minimal TLS echo server, same certificate (baseline)", settings.connectionCount, echo);
            baseline.kill();
            baseline.waitForFinished(10000);
            // Both lists need a sample: size() - 1 of an empty one would wrap round.
            if (!ours.ms.empty() && !echo.ms.empty()) {
                std::vector<double> a = ours.ms;
                std::vector<double> b = echo.ms;
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                // The index (size - 1) / 2 is the one percentiles() uses for p50, so the ratio
                // fits the printed values: for 10 samples it is index 4 in both.
                std::printf("  ratio of p50, calyte_server / echo: %.2f\n", a[(a.size() - 1) / 2] / b[(b.size() - 1) / 2]);
            }
        }
        return 0;
    }

    const int accountCount = parser.value(accountsOption).toInt();
    std::vector<int> fanOutSizes;
    for (const QString& size : parser.value(fanOutOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
        fanOutSizes.push_back(qMax(1, size.toInt()));
    // The rooms share their accounts, so the largest size is enough: for 10,100 a hundred are
    // made, and the room of 10 has the first ten of them as members.
    const int createdAccounts = fanOutMode ? *std::max_element(fanOutSizes.begin(), fanOutSizes.end()) : accountCount;
    std::vector<LoadRun::Account> accounts;
    // With the default of one account nothing is created and the connections log in as the --user
    // account itself. A fan-out needs accounts even for one receiver, as their ids are what is
    // added to the room.
    if (createdAccounts > 1 || fanOutMode) {
        if (settings.userName.isEmpty()) {
            std::fprintf(stderr, "--accounts and --fan-out need --user and --password\n");
            return 1;
        }
        QString error;
        accounts = LoadRun::createAccountsWithIds(settings, createdAccounts, &error);
        if (accounts.empty()) {
            std::fprintf(stderr, "cannot create the accounts: %s\n", qPrintable(error));
            return 1;
        }
        // Keeps the order of accounts, so that the first M names used for the receivers are the
        // very users that createRoomWith() put into the room of M.
        for (const LoadRun::Account& account : accounts)
            settings.loginNames.append(account.name);
        if (!fanOutMode)
            std::printf("logins spread over %d accounts\n", createdAccounts);
    }

    if (fanOutMode) {
        const int messages = qMax(1, parser.value(messagesOption).toInt());
        const int messagesInFlight = qMax(1, parser.value(messagesInFlightOption).toInt());
        // The rooms are all made before the first run, so that their creation does not fall into a
        // measurement.
        std::vector<qint64> roomIds;
        for (const int size : fanOutSizes) {
            QString error;
            roomIds.push_back(createRoomWith(settings, accounts, size, &error));
            if (roomIds.back() < 0) {
                std::fprintf(stderr, "cannot make the room of %d: %s\n", size, qPrintable(error));
                return 1;
            }
        }
        std::vector<FanOutFigures> ours;
        for (size_t i = 0; i < fanOutSizes.size(); ++i) {
            const int threads = qBound(1, parser.value(threadsOption).toInt(), fanOutSizes[i]);
            // userName still names the administrator, who sends, while the receivers log in with
            // the first names of the list.
            ours.push_back(fanOut(settings, threads, serverPid, settings.loginNames.mid(0, fanOutSizes[i]), roomIds[i],
                                  messages, messagesInFlight));
            reportFanOut("calyte_server", ours.back(), messagesInFlight);
        }
        if (withBaseline) {
            QProcess baseline;
            LoadRun::Settings baselineSettings = settings;
            // With the user name cleared nobody logs in to the relay. The login names are kept,
            // since fanOut() takes the number of receivers from the list it is given.
            baselineSettings.userName.clear();
            baselineSettings.anyFrameAnswers = true;
            baselineSettings.port = startBaseline(&baseline, {QStringLiteral("--relay"), QString::fromLatin1(kDeliveryMarker)},
                                                  parser.value(certificateOption), parser.value(keyOption));
            if (baselineSettings.port == 0)
                return 1;
            for (size_t i = 0; i < fanOutSizes.size(); ++i) {
                const int threads = qBound(1, parser.value(threadsOption).toInt(), fanOutSizes[i]);
                // The room id -1 puts fanOut() into its baseline mode, and the process watched is
                // the relay's own.
                const FanOutFigures relay = fanOut(baselineSettings, threads, baseline.processId(),
                                                   settings.loginNames.mid(0, fanOutSizes[i]), -1, messages, messagesInFlight);
                reportFanOut("minimal TLS relay, same certificate, one thread (baseline)", relay, messagesInFlight);
                // Compares the run of the same size, at the same index. 100000 deliveries in 2 s
                // against 100000 in 1 s print 0.50. A run without deliveries has a time of 0 and
                // gets no ratio.
                if (relay.deliverNs > 0 && ours[i].deliverNs > 0) {
                    std::printf("  ratio of deliveries/s, calyte_server / relay, M = %d: %.2f\n", fanOutSizes[i],
                                (double(ours[i].delivered) / double(ours[i].deliverNs))
                                    / (double(relay.delivered) / double(relay.deliverNs)));
                }
            }
            baseline.kill();
            baseline.waitForFinished(10000);
        }
        return 0;
    }

    if (parser.isSet(loginsHeldOption)) {
        std::vector<int> levels;
        // 0 is a valid level here: it times the batch of logins with no client held.
        for (const QString& level : parser.value(loginsHeldOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
            levels.push_back(qMax(0, level.toInt()));
        if (levels.empty() || settings.userName.isEmpty())
            parser.showHelp(1);
        const int code = loginsHeldLoad(settings, levels, settings.connectionCount, threadCount, serverPid);
        // Timed after the load, so that the checks do not compete with it for the cores.
        std::printf("  one password check in this process: %.2f ms\n", passwordCheckMs(settings.password));
        return code;
    }

    if (parser.isSet(loginFloodOption)) {
        // The first of the created accounts where there are some, otherwise the --user account.
        const QString account = settings.loginNames.isEmpty() ? settings.userName : settings.loginNames.first();
        if (account.isEmpty())
            parser.showHelp(1);
        double checkCpuMs = -1;
        // Measured before the flood starts, while this machine is quiet, and handed over for
        // comparison.
        const double checkMs = passwordCheckMs(settings.password, &checkCpuMs);
        return loginFloodLoad(settings, account, qMax(1, parser.value(loginFloodOption).toInt()),
                              qMax(1, parser.value(floodAddressesOption).toInt()), settings.connectionCount,
                              qMax(1, parser.value(threadsOption).toInt()), serverPid, checkMs, checkCpuMs);
    }

    if (parser.isSet(backoffLoginOption)) {
        const QString account = settings.loginNames.isEmpty() ? settings.userName : settings.loginNames.first();
        if (account.isEmpty())
            parser.showHelp(1);
        return backoffLoginLoad(settings, account);
    }

    if (parser.isSet(waveOption)) {
        // The clients and the probe log in if a user was given; otherwise they stop after the
        // protocol's handshake.
        const WaveFigures ours = disconnectWave(settings, threadCount, serverPid, !settings.userName.isEmpty());
        reportWave("calyte_server", settings.connectionCount, ours);
        if (withBaseline) {
            QProcess baseline;
            LoadRun::Settings baselineSettings = echoSettings();
            baselineSettings.port =
                startBaseline(&baseline, {}, parser.value(certificateOption), parser.value(keyOption));
            if (baselineSettings.port == 0)
                return 1;
            // The probe must not log in here: the echo server has no login response, and the probe
            // would wait for it in vain.
            reportWave("minimal TLS echo server, same certificate (baseline)", settings.connectionCount,
                       disconnectWave(baselineSettings, threadCount, baseline.processId(), false));
            baseline.kill();
            baseline.waitForFinished(10000);
        }
        return 0;
    }

    // Timed here before the load, on the load program's own idle core: the hash form and cost are the server's.
    double checkCpuMs = -1;
    // Without a user no passwords are checked, and the -1 makes report() leave the comparison out.
    const double checkMs = settings.userName.isEmpty() ? -1 : passwordCheckMs(settings.password, &checkCpuMs);
    qint64 before = -1;
    qint64 after = -1;
    double serverCpuMs = -1;
    double serverMainCpuMs = -1;
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    // The rounds run against the same server process, and measure() takes its first readings anew
    // each time. Memory the server kept from an earlier round is thus part of the later round's
    // starting value, not of its growth.
    for (int round = 1; round <= rounds; ++round) {
        const LoadRun::Results results =
            measure(settings, threadCount, serverPid, &before, &after, {}, &serverCpuMs, &serverMainCpuMs);
        const QString name = rounds == 1 ? QStringLiteral("calyte_server")
                             : round == 1
                                 ? QStringLiteral("calyte_server, round 1 of %1").arg(rounds)
                                 : QStringLiteral("calyte_server, round %1 of %2, the accounts known from the address")
                                       .arg(round)
                                       .arg(rounds);
        report(name, settings, results, before, after, serverPid, checkMs, checkCpuMs, serverCpuMs, serverMainCpuMs);
    }

    if (withBaseline) {
        QProcess baseline;
        LoadRun::Settings baselineSettings = echoSettings();
        baselineSettings.port = startBaseline(&baseline, {}, parser.value(certificateOption), parser.value(keyOption));
        if (baselineSettings.port == 0)
            return 1;
        const LoadRun::Results baselineResults = measure(baselineSettings, threadCount, baseline.processId(), &before, &after);
        // The parameters for the process and the password check keep their defaults, as this run
        // has no logins to set against them. before and after were overwritten by the baseline's
        // own readings.
        report(QStringLiteral("minimal TLS echo server, same certificate"), baselineSettings, baselineResults, before,
               after);
        baseline.kill();
        baseline.waitForFinished(10000);
    }
    return 0;
}
