/*
 * Measures what open event streams cost a poster of messages. The calling thread posts one message
 * after another and times each, first with no stream open, then with WebSocket streams held open
 * by StreamReaders threads, and last with the streams closed again and the posts spaced as in the
 * second run. The readers and the poster share only atomic counters and a stop flag: the readers
 * add up openings and received texts, and timePosts() watches the text counter to learn when a
 * post has reached the streams. The readers must be stopped and waited for before those counters
 * go out of scope.
 */
#include "WebStreamsLoad.h"

#include "BenchHttpConnection.h"
#include "LoadRun.h"
#include "MainThreadCpu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kOpenTimeoutMs = 180000;
constexpr int kDeliveryTimeoutMs = 30000;
// Applies to each reader thread separately: 4 threads can have 128 openings under way at once.
constexpr int kOpeningsInFlight = 32;

// Streams of one cookie opened by hand (TLS, the opening request, the 101) and read on this
// thread's event loop; counts the whole text messages received.
class StreamReaders : public QThread
{
public:
    // The counters, the stop flag and the CPU set belong to the caller and must outlive the
    // thread. A null cpus leaves the thread the affinity it inherited.
    StreamReaders(quint16 port, QByteArray cookie, int count, std::atomic<int>* opened, std::atomic<int>* failed,
                  std::atomic<qint64>* texts, std::atomic<bool>* stop, const cpu_set_t* cpus)
        : m_cpus(cpus)
        , m_port(port)
        , m_cookie(std::move(cookie))
        , m_count(count)
        , m_opened(opened)
        , m_failed(failed)
        , m_texts(texts)
        , m_stop(stop)
    {
    }

protected:
    void run() override
    {
        // A new thread inherits the affinity of the one that starts it, which splitCpus() has
        // pinned to a single CPU; without this call the readers would compete with the poster for
        // it.
        if (m_cpus != nullptr)
            pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), m_cpus);
        std::vector<std::unique_ptr<Stream>> streams;
        int started = 0;
        int inFlight = 0;
        // Declared before it is assigned because settled and startMore call each other. The slots
        // below hold copies of settled, but these refer to inFlight and startMore in this frame,
        // so they may run only while run() does.
        std::function<void()> startMore;
        const auto settled = [&] {
            --inFlight;
            startMore();
        };
        startMore = [&] {
            // Keeps a window of openings under way: each one that settles, whether accepted or
            // refused, lets the next start, until m_count have been started.
            while (started < m_count && inFlight < kOpeningsInFlight) {
                ++started;
                ++inFlight;
                streams.push_back(std::make_unique<Stream>());
                // The slots keep this pointer; it stays valid when the vector grows, because the
                // vector holds owning pointers and not the streams themselves.
                Stream* stream = streams.back().get();
                stream->socket.setPeerVerifyMode(QSslSocket::VerifyNone);
                QObject::connect(&stream->socket, &QSslSocket::encrypted, [this, stream] {
                    stream->socket.write("GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port)
                                         + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                                           "Cookie: CalyteUserSessionId="
                                         + m_cookie + "\r\n\r\n");
                });
                QObject::connect(&stream->socket, &QSslSocket::readyRead, [this, stream, settled] {
                    stream->buffer += stream->socket.readAll();
                    if (!stream->upgraded) {
                        const qsizetype end = stream->buffer.indexOf("\r\n\r\n");
                        if (end < 0)
                            return;
                        // Marks the opening as settled, not as accepted: a refusal sets it too, so
                        // that a later disconnect is not counted a second time.
                        stream->upgraded = true;
                        if (stream->buffer.startsWith("HTTP/1.1 101"))
                            ++*m_opened;
                        else
                            ++*m_failed;
                        // Bytes after the header are already WebSocket frames that came in the
                        // same read, so they stay in the buffer for readFrames().
                        stream->buffer.remove(0, end + 4);
                        settled();
                    }
                    readFrames(stream);
                });
                QObject::connect(&stream->socket, &QSslSocket::disconnected, [this, stream, settled] {
                    if (!stream->upgraded) {
                        stream->upgraded = true;
                        ++*m_failed;
                        settled();
                    }
                });
                stream->socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
            }
        };
        startMore();
        QTimer poll;
        // The stop flag is a plain atomic that cannot wake an event loop, so the loop looks at it
        // every 20 ms.
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (m_stop->load())
                QThread::currentThread()->quit();
        });
        poll.start(20);
        exec();
        // Closing the sockets here makes their disconnected slots run while the locals these refer
        // to still exist; streams is declared first and so destroyed last.
        for (const auto& stream : streams)
            stream->socket.abort();
    }

private:
    struct Stream
    {
        QSslSocket socket;
        QByteArray buffer;
        bool upgraded = false;
    };

    // Server frames are not masked; a text ends with the frame that has FIN set.
    void readFrames(Stream* stream)
    {
        QByteArray& b = stream->buffer;
        qsizetype at = 0;
        for (;;) {
            if (b.size() - at < 2)
                break;
            const quint8 first = quint8(b.at(at));
            quint64 length = quint8(b.at(at + 1)) & 0x7f;
            qsizetype head = 2;
            // A length below 126 stands in the second byte itself, 126 announces two more bytes
            // and 127 eight, high byte first. The bytes 81 7e 01 2c give 1 * 256 + 44 = 300 with a
            // head of 4, so the next frame starts 304 bytes on.
            if (length == 126) {
                if (b.size() - at < 4)
                    break;
                length = (quint64(quint8(b.at(at + 2))) << 8) | quint8(b.at(at + 3));
                head = 4;
            } else if (length == 127) {
                if (b.size() - at < 10)
                    break;
                length = 0;
                for (int i = 0; i < 8; ++i)
                    length = (length << 8) | quint8(b.at(at + 2 + i));
                head = 10;
            }
            // The head is known to be in the buffer by now, so the subtraction is not negative
            // before the cast. An incomplete frame stays for the next read.
            if (quint64(b.size() - at - head) < length)
                break;
            const int opcode = first & 0x0f;
            // A text split into three frames counts once: the first has opcode 1 without FIN, the
            // middle one opcode 0 without FIN, and only the last, opcode 0 with FIN, matches.
            // Control frames are passed over uncounted.
            if ((first & 0x80) != 0 && (opcode == 1 || opcode == 0))
                ++*m_texts;
            at += head + qsizetype(length);
        }
        // Removes all parsed frames in one go, rather than shifting the buffer once per frame.
        b.remove(0, at);
    }

    const cpu_set_t* const m_cpus;
    const quint16 m_port;
    const QByteArray m_cookie;
    const int m_count;
    std::atomic<int>* m_opened;
    std::atomic<int>* m_failed;
    std::atomic<qint64>* m_texts;
    std::atomic<bool>* m_stop;
};

struct PostFigures
{
    // To the answer, and to the last text of the streams.
    std::vector<double> answerMs;
    std::vector<double> ms;
    int failed = 0;
    double mainCpuMs = -1;
};

// Waits until the count stops growing for quietMs or reaches target (target < 0: only the quiet).
qint64 settle(const std::atomic<qint64>& count, qint64 target, int quietMs)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    qint64 seen = count.load();
    while (total.elapsed() < kDeliveryTimeoutMs) {
        const qint64 now = count.load();
        // With a target the quiet time plays no part: the wait ends at the target or after
        // kDeliveryTimeoutMs, and the caller tells the two apart by the returned count.
        if (target >= 0 && now >= target)
            return now;
        if (now != seen) {
            seen = now;
            quiet.start();
        } else if (target < 0 && quiet.elapsed() >= quietMs) {
            return now;
        }
        // Short, because this step is also the resolution of the time to the last text.
        QThread::usleep(50);
    }
    return count.load();
}

// Each post after a pause of pauseMs, the server's idle time between two posts of the run with
// streams, when it is given: a post that finds the server's threads asleep takes longer than one
// of a tight loop, streams or not.
PostFigures timePosts(bench_support::KeepAliveTlsConnection* connection, const QByteArray& auth, const QByteArray& roomId,
                      int posts, const std::atomic<qint64>& texts, qint64 textsPerPost, qint64 pid, int* serial,
                      double pauseMs = 0)
{
    PostFigures figures;
    const double cpuBefore = mainThreadCpuMs(pid);
    for (int i = 0; i < posts; ++i) {
        if (pauseMs > 0)
            QThread::usleep(static_cast<unsigned long>(pauseMs * 1000));
        // Taken before the post is sent, since texts can reach the readers before the answer
        // reaches the poster. With 1000 texts so far and 500 per post, the post is delivered when
        // the counter reads 1500.
        const qint64 target = texts.load() + textsPerPost;
        QElapsedTimer timer;
        timer.start();
        const QByteArray answer = connection->exchange(bench_support::jsonRequest(
            "POST", "/api/v1/rooms/" + roomId + "/messages", auth,
            "{\"content\": \"stream load " + QByteArray::number((*serial)++) + "\"}"));
        const double answerMs = double(timer.nsecsElapsed()) / 1e6;
        if (!answer.startsWith("HTTP/1.1 200 ")) {
            ++figures.failed;
            continue;
        }
        // A failed post adds to neither list, so answerMs and ms keep the same length and the same
        // index means the same post. With no texts expected the wait is skipped, and both times
        // are nearly equal.
        if (textsPerPost > 0 && settle(texts, target, 0) < target) {
            ++figures.failed;
            continue;
        }
        figures.answerMs.push_back(answerMs);
        figures.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Covers the whole loop, failed posts included, which is why reportPosts() divides by the
    // posts requested and not by those timed.
    figures.mainCpuMs = mainThreadCpuMs(pid) - cpuBefore;
    return figures;
}

void reportPosts(const QString& name, int posts, const PostFigures& f)
{
    std::printf("  %s\n    to the answer: p50 %.2f ms  p90 %.2f ms  max %.2f ms; to the last text: p50 %.2f ms  p90 %.2f ms"
                "  max %.2f ms\n    (%zu timed, %d failed)  main thread CPU %.2f ms per post\n",
                qPrintable(name), LoadRun::quantile(f.answerMs, 0.5), LoadRun::quantile(f.answerMs, 0.9),
                LoadRun::quantile(f.answerMs, 1.0), LoadRun::quantile(f.ms, 0.5), LoadRun::quantile(f.ms, 0.9),
                LoadRun::quantile(f.ms, 1.0), f.ms.size(), f.failed,
                f.mainCpuMs >= 0 ? f.mainCpuMs / qMax(1, posts) : -1.0);
    std::fflush(stdout);
}

// The poster gets the first CPU this thread may use, the stream readers the others, so that
// decrypting the streams' texts does not delay the poster's reading of its answers. False when
// there are fewer than two.
bool splitCpus(int* posterCpu, cpu_set_t* readerCpus)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (pthread_getaffinity_np(pthread_self(), sizeof(allowed), &allowed) != 0 || CPU_COUNT(&allowed) < 2)
        return false;
    CPU_ZERO(readerCpus);
    *posterCpu = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        // With CPUs 2 to 5 allowed, the poster gets 2 and the readers 3, 4 and 5.
        if (*posterCpu < 0)
            *posterCpu = cpu;
        else
            CPU_SET(cpu, readerCpus);
    }
    cpu_set_t poster;
    CPU_ZERO(&poster);
    CPU_SET(*posterCpu, &poster);
    // Pins the calling thread itself, and it stays pinned for the rest of the run, so the runs
    // with and without streams are timed on the same CPU.
    return pthread_setaffinity_np(pthread_self(), sizeof(poster), &poster) == 0;
}

}  // namespace

int webStreamsLoad(quint16 port, const QString& userName, const QString& password, int streams, int posts,
                   int clientThreads, qint64 serverPid)
{
    bench_support::KeepAliveTlsConnection poster;
    if (!poster.open(port)) {
        std::fprintf(stderr, "no Web API connection\n");
        return 1;
    }
    const QByteArray sessionHex = bench_support::webApiLogin(&poster, userName, password);
    if (sessionHex.isEmpty())
        return 1;
    const QByteArray auth = "Authorization: Bearer " + sessionHex + "\r\n";
    QByteArray user;
    const QByteArray roomId = bench_support::webApiRoomWithNewUser(&poster, auth, "stream-reader", password, &user);
    if (roomId.isEmpty()) {
        std::fprintf(stderr, "no room for the posts:\n%s\n", user.constData());
        return 1;
    }

    int posterCpu = -1;
    cpu_set_t readerCpus;
    const bool split = splitCpus(&posterCpu, &readerCpus);
    std::printf("calyte_server, %d posts of the Web API one after another, the poster's own session:\n", posts);
    if (split)
        std::printf("  the poster on CPU %d, the stream readers on the %d others of this process\n", posterCpu,
                    CPU_COUNT(&readerCpus));
    std::atomic<qint64> texts{0};
    // Carried through all the timed runs, so that no two of their messages have the same text.
    int serial = 0;
    // Warms the room's caches before either run.
    timePosts(&poster, auth, roomId, 5, texts, 0, serverPid, &serial);
    const PostFigures without = timePosts(&poster, auth, roomId, posts, texts, 0, serverPid, &serial);
    reportPosts(QStringLiteral("no stream open (baseline):"), posts, without);

    std::atomic<int> opened{0};
    std::atomic<int> failed{0};
    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<StreamReaders>> readers;
    const int threads = qBound(1, clientThreads, qMax(1, streams));
    for (int t = 0; t < threads; ++t) {
        // The first threads take the remainder: 10 streams on 4 threads are shared as 3, 3, 2 and
        // 2.
        const int share = streams / threads + (t < streams % threads);
        readers.push_back(std::make_unique<StreamReaders>(port, sessionHex, share, &opened, &failed, &texts, &stop,
                                                          split ? &readerCpus : nullptr));
        readers.back()->start();
    }
    QElapsedTimer opening;
    opening.start();
    // Waits until each opening has succeeded or failed, or the time is up; streams still undecided
    // then make the comparison below fail just like refused ones.
    while (opened.load() + failed.load() < streams && opening.elapsed() < kOpenTimeoutMs)
        QThread::msleep(10);
    const double openSeconds = double(opening.elapsed()) / 1000.0;
    int code = 0;
    if (opened.load() != streams) {
        std::fprintf(stderr, "%d of %d streams opened, %d refused\n", opened.load(), streams, failed.load());
        code = 1;
    } else {
        // One post shows how many texts a post makes for all the streams.
        const qint64 before = texts.load();
        poster.exchange(bench_support::jsonRequest("POST", "/api/v1/rooms/" + roomId + "/messages", auth,
                                                   "{\"content\": \"stream load probe\"}"));
        // No target is known yet, so this waits until no text has come for a whole second. The
        // result becomes the number each timed post must reach, so nothing else should be posting
        // to the server meanwhile.
        const qint64 textsPerPost = settle(texts, -1, 1000) - before;
        std::printf("  %d streams opened in %.1f s; one post sends %lld texts over them\n", streams, openSeconds,
                    static_cast<long long>(textsPerPost));
        const PostFigures with = timePosts(&poster, auth, roomId, posts, texts, textsPerPost, serverPid, &serial);
        reportPosts(QStringLiteral("%1 streams open:").arg(streams), posts, with);
        if (!with.ms.empty() && !without.ms.empty()) {
            std::printf("  ratio of p50 to the answer, with %d streams / without: %.2f; to the last text / without: %.2f\n",
                        streams, LoadRun::quantile(with.answerMs, 0.5) / LoadRun::quantile(without.answerMs, 0.5),
                        LoadRun::quantile(with.ms, 0.5) / LoadRun::quantile(without.ms, 0.5));
            std::printf("  ratio of main thread CPU per post, with / without: %.2f\n", with.mainCpuMs / without.mainCpuMs);
        }
        if (!with.ms.empty()) {
            // The baseline again with the streams closed, its posts as far apart as those above.
            std::vector<double> idleMs;
            // The time from the answer to the last text is how long the server went without a new
            // post. An answer after 2.0 ms and a last text after 7.5 ms give 5.5 ms; the median of
            // these becomes the pause.
            for (size_t i = 0; i < with.ms.size(); ++i)
                idleMs.push_back(with.ms[i] - with.answerMs[i]);
            const double pauseMs = LoadRun::quantile(idleMs, 0.5);
            // The readers have to be gone before the paced run, as it is meant to measure the
            // server without streams; the sleep after the wait gives the server time to deal with
            // the closed connections.
            stop = true;
            for (const auto& reader : readers)
                reader->wait();
            QThread::msleep(2000);
            const PostFigures paced =
                timePosts(&poster, auth, roomId, posts, texts, 0, serverPid, &serial, pauseMs);
            reportPosts(QStringLiteral("no stream open, each post %1 ms after the previous answer as with the streams "
                                       "(baseline):")
                            .arg(pauseMs, 0, 'f', 1),
                        posts, paced);
            if (!paced.answerMs.empty())
                std::printf("  ratio of p50 to the answer, with %d streams / without, posts as far apart: %.2f\n", streams,
                            LoadRun::quantile(with.answerMs, 0.5) / LoadRun::quantile(paced.answerMs, 0.5));
        }
    }
    // Reached on the failure path too. Repeating it after the paced run does no harm, since
    // waiting for a finished thread returns at once; a QThread must not be destroyed while it
    // still runs.
    stop = true;
    for (const auto& reader : readers)
        reader->wait();
    return code;
}
