// Durable message rate: starts the server program on a temporary storage directory with an
// administrator, makes a user and the private room of the two over the Web API, and posts
// MESSAGES messages to the room by Bearer, first with 1 request in flight (one keep-alive
// connection), then with 16 (sixteen connections). Prints messages per second and the p50 and p99
// time from request to answer of both, next to raw SQLite inserts of comparable rows (one
// transaction each, indexed like the message table) into a file of its own in the journal mode
// the server's database has and synchronous=FULL, measured in the same run, and the ratios.
// Beside each server run, the CPU time per message of the server's main thread (where the
// requests are handled and committed) and of this client, and that of a raw insert, to show
// where the time goes.
//
//   message_commit_bench [MESSAGES [SERVER_PATH]]    defaults: 2000, the built server
#include "BenchHttpConnection.h"
#include "BenchServerProcess.h"
#include "SQLiteDatabase.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray Password = "Bench-pass-phrase-7";
const int TimeoutMs = 30000;

using Connection = bench_support::KeepAliveTlsConnection;

using bench_support::numberAfter;

struct Run
{
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    // Microseconds per message; negative when not measured.
    double serverCpuUs = -1;
    double clientCpuUs = -1;
};

// User and system time of the process's main thread, in seconds; negative when unreadable.
double mainThreadCpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/task/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The fields after the command name, which may hold spaces: state first, utime 12th, stime 13th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double ownCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs a posting run, adding the CPU per message of the server's main thread and of this client.
template<typename Posting>
Run measured(qint64 serverPid, int count, Posting posting)
{
    const double serverBefore = mainThreadCpuSeconds(serverPid);
    const double clientBefore = ownCpuSeconds();
    Run run = posting();
    const double serverAfter = mainThreadCpuSeconds(serverPid);
    run.clientCpuUs = (ownCpuSeconds() - clientBefore) * 1e6 / count;
    if (serverBefore >= 0 && serverAfter >= 0)
        run.serverCpuUs = (serverAfter - serverBefore) * 1e6 / count;
    return run;
}

Run runOf(std::vector<double> ms, double seconds)
{
    Run run;
    if (ms.empty() || seconds <= 0)
        return run;
    run.perSecond = double(ms.size()) / seconds;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms.at(std::min(ms.size() - 1, size_t(q * double(ms.size())))); };
    run.p50 = at(0.5);
    run.p99 = at(0.99);
    return run;
}

// Posts count messages over the connections, one request in flight on each.
Run post(std::vector<std::unique_ptr<Connection>>& connections, const QByteArray& bearer, const QByteArray& roomId,
         int count, int* failures)
{
    const auto message = [&](int i) {
        return bench_support::jsonRequest("POST", "/api/v1/rooms/" + roomId + "/messages", "Authorization: Bearer " + bearer + "\r\n",
                       "{\"content\": \"bench message " + QByteArray::number(i) + " of the durable rate\"}");
    };
    std::vector<double> ms;
    ms.reserve(size_t(count));
    QElapsedTimer total;
    total.start();
    int sent = 0;
    std::vector<bool> busy(connections.size(), false);
    for (size_t c = 0; c < connections.size() && sent < count; ++c) {
        connections[c]->send(message(sent++));
        busy[c] = true;
    }
    std::vector<pollfd> descriptors;
    for (const auto& connection : connections)
        descriptors.push_back(pollfd{connection->descriptor(), POLLIN, 0});
    while (int(ms.size()) < count && total.elapsed() < 10 * TimeoutMs) {
        bool any = false;
        for (size_t c = 0; c < connections.size(); ++c) {
            if (!busy[c])
                continue;
            const QByteArray answer = connections[c]->poll(0);
            if (answer.isEmpty())
                continue;
            any = true;
            ms.push_back(connections[c]->elapsedMs());
            if (!answer.startsWith("HTTP/1.1 200 "))
                ++*failures;
            busy[c] = sent < count;
            if (busy[c])
                connections[c]->send(message(sent++));
        }
        // Sleeps until a socket has bytes rather than spinning beside the server.
        if (!any)
            ::poll(descriptors.data(), nfds_t(descriptors.size()), 10);
    }
    return runOf(ms, double(total.nsecsElapsed()) / 1e9);
}

// Inserts of message-like rows, one transaction each, in the journal mode given and synchronous=FULL.
Run rawInserts(const QString& path, const QString& journalMode, int count)
{
    SQLiteDatabase db(path);
    db.exec(QStringLiteral("PRAGMA journal_mode = ") + journalMode);
    db.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    db.exec(QStringLiteral("CREATE TABLE M (ID INTEGER PRIMARY KEY, USER_ID INTEGER, ROOM_ID INTEGER, PARENT_ID INTEGER, "
                           "TYPE INTEGER, MARKUP INTEGER, TEXT TEXT, PROPERTIES BLOB, CREATED INTEGER, MODIFIED INTEGER);"
                           "CREATE INDEX M_USER ON M(USER_ID); CREATE INDEX M_ROOM ON M(ROOM_ID);"
                           "CREATE TABLE C (TYPE INTEGER PRIMARY KEY, NEXT INTEGER); INSERT INTO C VALUES (5, 1)"));
    sqlite3_stmt* insert = db.prepareStmt(QStringLiteral("INSERT INTO M VALUES (?, 1, 3, 0, 0, 0, ?, x'00', ?, ?)"));
    sqlite3_stmt* counter = db.prepareStmt(QStringLiteral("UPDATE C SET NEXT = ? WHERE TYPE = 5"));
    std::vector<double> ms;
    QElapsedTimer total;
    total.start();
    for (int i = 1; i <= count; ++i) {
        QElapsedTimer one;
        one.start();
        const QByteArray text = "bench message " + QByteArray::number(i) + " of the durable rate";
        db.exec(QStringLiteral("BEGIN"));
        sqlite3_bind_int64(counter, 1, i + 1);
        sqlite3_step(counter);
        sqlite3_reset(counter);
        sqlite3_bind_int64(insert, 1, i);
        sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, one.msecsSinceReference());
        sqlite3_bind_int64(insert, 4, one.msecsSinceReference());
        sqlite3_step(insert);
        sqlite3_reset(insert);
        db.exec(QStringLiteral("COMMIT"));
        ms.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(counter);
    return runOf(ms, double(total.nsecsElapsed()) / 1e9);
}

void print(const char* label, const Run& run)
{
    std::printf("%-42s %9.0f /s   p50 %8.3f ms   p99 %8.3f ms", label, run.perSecond, run.p50, run.p99);
    if (run.serverCpuUs >= 0)
        std::printf("   CPU/message: server main thread %5.0f us, client %5.0f us", run.serverCpuUs, run.clientCpuUs);
    else if (run.clientCpuUs >= 0)
        std::printf("   CPU/insert: %5.0f us", run.clientCpuUs);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int messages = args.size() > 1 ? args.at(1).toInt() : 2000;
    const QString serverPath = args.size() > 2 ? args.at(2) : QStringLiteral(CALYTE_SERVER_PATH);
    if (messages <= 0)
        return 2;

    // Beside the bench's files, on the same file system as the server's storage.
    QTemporaryDir dir;
    bench_support::BenchServer server;
    if (!server.start(serverPath, Password))
        return 2;
    const quint16 port = server.port();

    std::vector<std::unique_ptr<Connection>> connections;
    for (int i = 0; i < 16; ++i) {
        connections.push_back(std::make_unique<Connection>());
        if (!connections.back()->open(port))
            return 2;
    }
    Connection& first = *connections.front();
    const QByteArray login = first.exchange(
        bench_support::jsonRequest("POST", "/api/v1/login", QByteArray(), "{\"userName\": \"admin\", \"password\": \"" + Password + "\"}"));
    const QRegularExpressionMatch cookie =
        QRegularExpression(QStringLiteral("CalyteUserSessionId=([0-9a-f]+);")).match(QString::fromLatin1(login));
    if (!cookie.hasMatch()) {
        std::fprintf(stderr, "no login:\n%s\n", login.constData());
        return 2;
    }
    const QByteArray bearer = cookie.captured(1).toLatin1();
    const QByteArray auth = "Authorization: Bearer " + bearer + "\r\n";
    const QByteArray user = first.exchange(bench_support::jsonRequest("POST", "/api/v1/users", auth,
                                                   "{\"userName\": \"reader\", \"password\": \"" + Password + "\"}"));
    const QByteArray userId = numberAfter(user, "userId");
    const QByteArray room =
        first.exchange(bench_support::jsonRequest("POST", "/api/v1/rooms", auth, "{\"roomType\": 0, \"userId\": " + userId + "}"));
    const QByteArray roomId = numberAfter(room, "roomId");
    if (userId.isEmpty() || roomId.isEmpty()) {
        std::fprintf(stderr, "no room:\n%s\n%s\n", user.constData(), room.constData());
        return 2;
    }

    int failures = 0;
    std::vector<std::unique_ptr<Connection>> one;
    one.push_back(std::move(connections.front()));
    post(one, bearer, roomId, std::max(50, messages / 10), &failures);  // warm-up
    const Run single =
        measured(server.processId(), messages, [&] { return post(one, bearer, roomId, messages, &failures); });
    connections.front() = std::move(one.front());
    const Run sixteen =
        measured(server.processId(), messages, [&] { return post(connections, bearer, roomId, messages, &failures); });
    connections.clear();

    server.stop();
    QString journalMode = QStringLiteral("delete");
    {
        SQLiteDatabase db(server.storageDir() + QStringLiteral("/calyte_server_database_v9.db"));
        sqlite3_stmt* mode = db.prepareStmt(QStringLiteral("PRAGMA journal_mode"));
        if (sqlite3_step(mode) == SQLITE_ROW)
            journalMode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)));
        sqlite3_finalize(mode);
    }
    const double rawCpuBefore = ownCpuSeconds();
    Run raw = rawInserts(dir.filePath(QStringLiteral("raw.db")), journalMode, messages);
    raw.clientCpuUs = (ownCpuSeconds() - rawCpuBefore) * 1e6 / messages;
    if (failures > 0 || single.perSecond <= 0 || sixteen.perSecond <= 0) {
        std::fprintf(stderr, "%d messages were refused or unanswered\n", failures);
        return 2;
    }

    std::printf("server database journal mode: %s, synchronous=FULL; %d messages a run\n",
                journalMode.toUtf8().constData(), messages);
    const QByteArray rawLabel = "raw SQLite insert, " + journalMode.toUtf8() + " (baseline)";
    print(rawLabel.constData(), raw);
    print("server, 1 request in flight", single);
    print("server, 16 requests in flight", sixteen);
    std::printf("ratio 1 in flight / raw:  %.2f\n", single.perSecond / raw.perSecond);
    std::printf("ratio 16 in flight / raw: %.2f\n", sixteen.perSecond / raw.perSecond);
    return 0;
}
