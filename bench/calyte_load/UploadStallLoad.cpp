/*
 * Checks whether storing a large attachment holds up the server's answers to another client. It
 * prepares a room and a message over the Web API, builds the whole upload request, and pings the
 * server for two seconds as a baseline. Then a second thread posts the attachment while the
 * calling thread goes on pinging until that thread reports its end. Comparing the two ping lines,
 * above all their longest values, shows the stall.
 */
#include "UploadStallLoad.h"

#include "BenchHttpConnection.h"
#include "LoadRun.h"
#include "MainThreadCpu.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The summary of one series of pings. The times stay at -1 when no ping was answered.
struct PingFigures
{
    int count = 0;
    int unanswered = 0;
    double p50 = -1;
    double p99 = -1;
    double longest = -1;
};

// Pings one after another, 1 ms apart, until done() holds.
PingFigures pingUntil(const std::function<double()>& ping, const std::function<bool()>& done)
{
    std::vector<double> ms;
    PingFigures f;
    while (!done()) {
        const double one = ping();
        // A negative time means no answer. The series ends there, so unanswered is 0 or 1 and
        // count covers the answered pings alone.
        if (one < 0) {
            ++f.unanswered;
            break;
        }
        ms.push_back(one);
        QThread::msleep(1);
    }
    f.count = int(ms.size());
    if (!ms.empty()) {
        f.p50 = LoadRun::quantile(ms, 0.5);
        f.p99 = LoadRun::quantile(ms, 0.99);
        f.longest = *std::max_element(ms.begin(), ms.end());
    }
    return f;
}

void report(const char* name, const PingFigures& f)
{
    std::printf("  %-34s %6d pings (%d unanswered)  ms: p50 %.2f  p99 %.2f  longest %.2f\n", name, f.count,
                f.unanswered, f.p50, f.p99, f.longest);
}

}  // namespace

int uploadStallLoad(quint16 port, const QString& userName, const QString& password, int mib, qint64 serverPid,
                    const std::function<double()>& ping)
{
    bench_support::KeepAliveTlsConnection web;
    if (!web.open(port))
        return 1;
    const QByteArray sessionHex = bench_support::webApiLogin(&web, userName, password);
    if (sessionHex.isEmpty())
        return 1;
    const QByteArray auth = "Authorization: Bearer " + sessionHex + "\r\n";
    QByteArray user;
    // The last argument is an output; it is printed as the explanation when there is no room id.
    const QByteArray roomId = bench_support::webApiRoomWithNewUser(&web, auth, "stall-reader", password, &user);
    if (roomId.isEmpty()) {
        std::fprintf(stderr, "no room for the upload:\n%s\n", user.constData());
        return 1;
    }
    web.exchange(bench_support::jsonRequest("POST", "/api/v1/rooms/" + roomId + "/messages", auth,
                                            "{\"content\": \"takes the attachment\"}"));
    // The attachment's path needs the id of an existing message, so the one just posted is looked
    // up in the room's list.
    const QByteArray messages =
        web.exchange(bench_support::jsonRequest("GET", "/api/v1/rooms/" + roomId + "/messages", auth));
    const QByteArray textMessageId = bench_support::numberAfter(messages, "messageId");
    if (textMessageId.isEmpty()) {
        std::fprintf(stderr, "no message for the attachment:\n%s\n", messages.constData());
        return 1;
    }

    const QByteArray boundary = "calyteStallBoundary5c2a";
    // The cast comes first because mib * 1024 * 1024 overflows an int from 2048 on. The bytes
    // start uninitialized, and the loop below writes each of them.
    QByteArray content(qsizetype(mib) * 1024 * 1024, Qt::Uninitialized);
    // Fills blocks of 4096 bytes with their block number, cut to a char: block 0 holds zeros,
    // block 1 ones, and the pattern repeats after 256 blocks, which is 1 MiB.
    for (qsizetype i = 0; i < content.size(); i += 4096)
        std::fill_n(content.data() + i, qMin<qsizetype>(4096, content.size() - i), char(i / 4096));
    const QByteArray request = bench_support::keepAliveRequest(
        "POST", "/api/v1/messages/" + textMessageId + "/attachments",
        auth + "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n",
        "--" + boundary
            + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"stall.bin\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n"
            + content + "\r\n--" + boundary + "--\r\n");
    // The request holds its own copy by now, so this frees mib MiB before the measurement.
    content.clear();

    std::printf("calyte_server, one attachment of %d MiB stored while a native client pings:\n", mib);
    const qint64 idleUntil = LoadRun::steadyNowNs() + 2000000000LL;
    report("idle server (baseline)", pingUntil(ping, [&] { return LoadRun::steadyNowNs() > idleUntil; }));

    // The one variable both threads use during the upload. answer and uploadMs are plain and
    // belong to the poster until join().
    std::atomic<bool> answered{false};
    QByteArray answer;
    double uploadMs = -1;
    const double cpuBefore = mainThreadCpuMs(serverPid);
    // Its own connection on its own thread: a QSslSocket belongs to the thread that made it.
    std::thread poster([&] {
        bench_support::KeepAliveTlsConnection connection;
        if (connection.open(port)) {
            connection.send(request);
            // Ten minutes, after which the answer stays empty and the result is 1.
            const qint64 deadline = LoadRun::steadyNowNs() + 600000000000LL;
            while (answer.isEmpty() && LoadRun::steadyNowNs() < deadline)
                answer = connection.poll(100);
            uploadMs = connection.elapsedMs();
        }
        // Set even when the connection could not be opened, or the pings would never end.
        answered = true;
    });
    const PingFigures during = pingUntil(ping, [&] { return answered.load(); });
    // Needed before answer and uploadMs are read. It also waits for the upload when an unanswered
    // ping ended the series early.
    poster.join();
    const double cpuMs = mainThreadCpuMs(serverPid) - cpuBefore;
    report("during the upload", during);
    std::printf("  the upload answered \"%s\" after %.0f ms; main thread CPU meanwhile %.0f ms\n",
                answer.left(answer.indexOf('\r')).constData(), uploadMs, cpuMs);
    // Only the upload's status decides the result; the ping times are for the reader to judge.
    return answer.startsWith("HTTP/1.1 200") ? 0 : 1;
}
