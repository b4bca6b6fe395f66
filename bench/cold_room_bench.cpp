// The first write into a large room after a restart: starts the server program on a temporary
// storage directory, fills one private room with MESSAGES messages over the Web API (16 requests
// in flight) and a second room with one, restarts the server on the same storage, waits until its
// main thread is idle, and posts into the small room, then twice into the large one, then into the
// small one again. Prints each post's time from request to answer and the server main thread's
// CPU time meanwhile; the first post into the large room is the figure, the later posts of the same
// run are its baselines (ratios).
//
//   cold_room_bench [MESSAGES [SERVER_PATH]]    defaults: 83000, the built server
#include "BenchHttpConnection.h"
#include "BenchServerProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <vector>

namespace {

const QByteArray Password = "Bench-pass-phrase-7";
const int TimeoutMs = 30000;

using Connection = bench_support::KeepAliveTlsConnection;

// Nanoseconds the process's main thread has run, from the scheduler's own account (finer than the
// clock ticks of /proc/<pid>/stat); negative when unreadable.
qint64 mainThreadRunNs(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 ns = file.readAll().split(' ').value(0).toLongLong(&ok);
    return ok ? ns : -1;
}

// Waits until the main thread has run less than 2 ms over 500 ms (at most a minute), so that a
// figure holds no start-up work.
void awaitIdleMainThread(qint64 pid)
{
    QElapsedTimer timer;
    timer.start();
    qint64 before = mainThreadRunNs(pid);
    while (timer.elapsed() < 60000) {
        QThread::msleep(500);
        const qint64 now = mainThreadRunNs(pid);
        if (now < 0 || now - before < 2000000)
            return;
        before = now;
    }
}

QByteArray postRequest(const QByteArray& bearer, const QByteArray& roomId, int i)
{
    return bench_support::jsonRequest("POST", "/api/v1/rooms/" + roomId + "/messages",
                                      "Authorization: Bearer " + bearer + "\r\n",
                                      "{\"content\": \"cold room message " + QByteArray::number(i) + "\"}");
}

// Posts count messages over the connections, one request in flight on each; the number refused.
int fill(std::vector<std::unique_ptr<Connection>>& connections, const QByteArray& bearer, const QByteArray& roomId,
         int count)
{
    int failures = 0;
    int sent = 0;
    int answered = 0;
    std::vector<bool> busy(connections.size(), false);
    for (size_t c = 0; c < connections.size() && sent < count; ++c) {
        connections[c]->send(postRequest(bearer, roomId, sent++));
        busy[c] = true;
    }
    std::vector<pollfd> descriptors;
    for (const auto& connection : connections)
        descriptors.push_back(pollfd{connection->descriptor(), POLLIN, 0});
    QElapsedTimer quiet;
    quiet.start();
    while (answered < count && quiet.elapsed() < TimeoutMs) {
        bool any = false;
        for (size_t c = 0; c < connections.size(); ++c) {
            if (!busy[c])
                continue;
            const QByteArray answer = connections[c]->poll(0);
            if (answer.isEmpty())
                continue;
            any = true;
            ++answered;
            if (!answer.startsWith("HTTP/1.1 200 "))
                ++failures;
            busy[c] = sent < count;
            if (busy[c])
                connections[c]->send(postRequest(bearer, roomId, sent++));
        }
        if (any)
            quiet.restart();
        else
            ::poll(descriptors.data(), nfds_t(descriptors.size()), 10);
    }
    return failures + (count - answered);
}

struct Post
{
    double ms = -1;
    double mainThreadMs = -1;
};

Post timedPost(Connection* connection, qint64 pid, const QByteArray& bearer, const QByteArray& roomId, int i)
{
    Post post;
    const qint64 before = mainThreadRunNs(pid);
    const QByteArray answer = connection->exchange(postRequest(bearer, roomId, i));
    const qint64 after = mainThreadRunNs(pid);
    if (!answer.startsWith("HTTP/1.1 200 ")) {
        std::fprintf(stderr, "a post was refused:\n%s\n", answer.constData());
        return post;
    }
    post.ms = connection->elapsedMs();
    if (before >= 0 && after >= 0)
        post.mainThreadMs = double(after - before) / 1e6;
    return post;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int messages = args.size() > 1 ? args.at(1).toInt() : 83000;
    const QString serverPath = args.size() > 2 ? args.at(2) : QStringLiteral(CALYTE_SERVER_PATH);
    if (messages <= 0)
        return 2;

    bench_support::BenchServer server;
    if (!server.start(serverPath, Password))
        return 2;
    std::vector<std::unique_ptr<Connection>> connections;
    for (int i = 0; i < 16; ++i) {
        connections.push_back(std::make_unique<Connection>());
        if (!connections.back()->open(server.port()))
            return 2;
    }
    Connection& first = *connections.front();
    const QByteArray login = first.exchange(bench_support::jsonRequest(
        "POST", "/api/v1/login", QByteArray(), "{\"userName\": \"admin\", \"password\": \"" + Password + "\"}"));
    const QRegularExpressionMatch cookie =
        QRegularExpression(QStringLiteral("CalyteUserSessionId=([0-9a-f]+);")).match(QString::fromLatin1(login));
    if (!cookie.hasMatch()) {
        std::fprintf(stderr, "no login:\n%s\n", login.constData());
        return 2;
    }
    const QByteArray bearer = cookie.captured(1).toLatin1();
    const QByteArray auth = "Authorization: Bearer " + bearer + "\r\n";
    QByteArray roomIds[2];
    for (int i = 0; i < 2; ++i) {
        const QByteArray user = first.exchange(bench_support::jsonRequest(
            "POST", "/api/v1/users", auth,
            "{\"userName\": \"reader" + QByteArray::number(i) + "\", \"password\": \"" + Password + "\"}"));
        const QByteArray room = first.exchange(bench_support::jsonRequest(
            "POST", "/api/v1/rooms", auth, "{\"roomType\": 0, \"userId\": " + bench_support::numberAfter(user, "userId") + "}"));
        roomIds[i] = bench_support::numberAfter(room, "roomId");
        if (roomIds[i].isEmpty()) {
            std::fprintf(stderr, "no room:\n%s\n%s\n", user.constData(), room.constData());
            return 2;
        }
    }
    const QByteArray& large = roomIds[0];
    const QByteArray& small = roomIds[1];

    QElapsedTimer fillTimer;
    fillTimer.start();
    if (fill(connections, bearer, large, messages) + fill(connections, bearer, small, 1) > 0) {
        std::fprintf(stderr, "messages of the fill were refused or unanswered\n");
        return 2;
    }
    const double fillSeconds = double(fillTimer.elapsed()) / 1000.0;
    connections.clear();

    // The web session of the fill is kept across the restart, so its bearer still holds.
    if (!server.start(serverPath, Password))
        return 2;
    awaitIdleMainThread(server.processId());
    Connection connection;
    if (!connection.open(server.port()))
        return 2;
    const qint64 pid = server.processId();
    const Post smallFirst = timedPost(&connection, pid, bearer, small, 1);
    const Post cold = timedPost(&connection, pid, bearer, large, messages);
    const Post warm = timedPost(&connection, pid, bearer, large, messages + 1);
    const Post smallWarm = timedPost(&connection, pid, bearer, small, 2);
    if (smallFirst.ms < 0 || cold.ms < 0 || warm.ms < 0 || smallWarm.ms < 0)
        return 2;

    std::printf("a room of %d messages (filled in %.1f s) and one of 1, after a restart:\n", messages + 1, fillSeconds);
    const auto print = [](const char* label, const Post& post) {
        std::printf("  %-44s %8.2f ms   server main thread %8.2f ms\n", label, post.ms, post.mainThreadMs);
    };
    print("first post into the small room", smallFirst);
    print("first post into the large room (the figure)", cold);
    print("second post into the large room (baseline)", warm);
    print("second post into the small room (baseline)", smallWarm);
    std::printf("  ratio first / second post into the large room: %.1f\n", cold.ms / std::max(0.001, warm.ms));
    std::printf("  ratio first post into the large room / second into the small one: %.1f\n",
                cold.ms / std::max(0.001, smallWarm.ms));
    return 0;
}
