/*
 * Drives a real server process through two simulated crashes, one on the main thread and one on a
 * worker thread, and follows the reports they leave. Each start uses the same storage directory,
 * so reports and the administrator account carry over from one process to the next. The test reads
 * the report files from disk after each crash, then compares them with what a third start serves
 * over the protocol, and finally has them deleted. The order matters, because each step tells new
 * reports from old by what was found before.
 */
#include "CalyteTestClient.h"
#include "NetworkMessageClasses.h"
#include "ServerTestSupport.h"
#include "TestUtil.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QSslSocket>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using server_test::AdminName;
using server_test::AdminPassword;
using server_test::HashTimeoutMs;
using test_support::CalyteTestClient;
using test_support::ServerProcess;

namespace {

const int FirstStartTimeoutMs = 120000;

// The crash guard, not the sanitizer run time, must see the fatal signals.
void leaveFatalSignalsToTheProgram(ServerProcess* server)
{
    // Sanitizer runtimes can install their own handlers for these signals. Switching them off,
    // along with the alternate signal stack, leaves the signals to the server's handlers. The
    // variables must be set before the process starts and have no effect in a build without
    // sanitizers.
    const QString signalsToProgram = QStringLiteral(
        "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:use_sigaltstack=0:allow_user_segv_handler=1");
    server->setEnvironmentValue(QStringLiteral("ASAN_OPTIONS"), signalsToProgram + QStringLiteral(":detect_leaks=0"));
    server->setEnvironmentValue(QStringLiteral("UBSAN_OPTIONS"), signalsToProgram);
}

// Started on its storage directory, and an administrator logged in over TLS; null on a failure.
std::unique_ptr<CalyteTestClient> startAndLogIn(ServerProcess* server, const QStringList& extraArgs = {})
{
    // The failures are recorded here with their cause. The caller still has to test for null,
    // since ADD_FAILURE() does not end the test.
    if (!server->start(server->defaultArgs() + extraArgs)) {
        ADD_FAILURE() << "not started";
        return nullptr;
    }
    const quint16 port = server->waitForListeningPort(FirstStartTimeoutMs);
    if (port == 0) {
        ADD_FAILURE() << server->output().toStdString();
        return nullptr;
    }
    auto client = std::make_unique<CalyteTestClient>();
    // The server keeps a self-signed certificate, which the client takes as it comes.
    client->socket()->setPeerVerifyMode(QSslSocket::VerifyNone);
    if (!client->connectToServer(port) || client->handshake(21) == nullptr) {
        ADD_FAILURE() << "no handshake";
        return nullptr;
    }
    client->send(
        LoginRequest(Request::nextRequestId(), AdminName, AdminPassword, ClientType::LinuxDesktop, QString(), false));
    const auto login = client->waitFor<LoginResponse>(HashTimeoutMs);
    if (login == nullptr || login->status().value() != LoginResponseStatus::Success) {
        ADD_FAILURE() << "no login";
        return nullptr;
    }
    return client;
}

// Searches the whole server directory and keeps paths with a crash_reports folder in them. The
// order of the result is not defined, so callers find a new report by removing the known one and
// not by position.
QStringList crashReportFiles(const ServerProcess& server)
{
    QStringList paths;
    QDirIterator it(server.dir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/crash_reports/")))
            paths.append(path);
    }
    return paths;
}

QString contentOf(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty string, which then fails the checks for expected text.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// Each simulated crash goes through the crash guard of the thread it hits: a report on disk and an
// aborted process. The next start lists the reports over the protocol and deletes them.
TEST(DiagnosticsEndToEndTest, SimulatedCrashesEndTheProcessWithAReportThatTheNextStartServes)
{
    ServerProcess server(server_test::serverPath());
    leaveFatalSignalsToTheProgram(&server);

    {
        // The account is created on this start only. The later starts find it in the storage and
        // log in with the same password.
        const auto client = startAndLogIn(&server, {QStringLiteral("--create-admin"), QStringLiteral("--username"),
                                                    AdminName, QStringLiteral("--password"), AdminPassword});
        ASSERT_NE(client, nullptr);
        // Neither a type of no meaning nor a body without a readable type crashes anything.
        client->send(SimulateServerCrashRequest(Request::nextRequestId(), 2));
        const auto answered = client->waitFor<SimulateServerCrashResponse>();
        ASSERT_NE(answered, nullptr);
        EXPECT_FALSE(answered->error().hasError());
        EXPECT_TRUE(crashReportFiles(server).isEmpty());

        // Type 0 crashes the main thread, type 1 further down a worker thread. Type 2 above is
        // answered and leaves no report.
        client->send(SimulateServerCrashRequest(Request::nextRequestId(), 0));
        ASSERT_TRUE(server.waitForFinished());
        EXPECT_TRUE(server.crashed());
        // The main thread's fault leaves no room for an answer.
        EXPECT_EQ(client->waitFor<SimulateServerCrashResponse>(200), nullptr);
    }
    const QStringList afterFirst = crashReportFiles(server);
    ASSERT_EQ(afterFirst.size(), 1) << server.output().toStdString();
    const QString mainThreadReport = contentOf(afterFirst.first());
    EXPECT_TRUE(mainThreadReport.contains(QStringLiteral("ExecutionMonitor::simulateCrashInCurrentThread()")))
        << mainThreadReport.toStdString();
    // The worker's name must be absent, which shows that the report describes the thread that was
    // hit.
    EXPECT_FALSE(mainThreadReport.contains(QStringLiteral("ExecutionMonitorCrashSimulatorWorkerThread")));

    {
        const auto client = startAndLogIn(&server);
        ASSERT_NE(client, nullptr);
        // A report is named by its second: the second crash must not share the first one's name.
        const QString firstName = QFileInfo(afterFirst.first()).fileName();
        // If the first report is named for 12:00:05, this waits until the UTC clock shows 12:00:06
        // or later. The name changes within a second, so 3 seconds are ample.
        ASSERT_TRUE(test_support::waitFor(
            [&] {
                return QStringLiteral("crash-")
                           + QDateTime::currentDateTimeUtc().toString(QStringLiteral("dd-MM-yyyy-hh-mm-ss"))
                           + QStringLiteral(".log")
                       != firstName;
            },
            3000));
        client->send(SimulateServerCrashRequest(Request::nextRequestId(), 1));
        ASSERT_TRUE(server.waitForFinished());
        EXPECT_TRUE(server.crashed());
    }
    QStringList afterSecond = crashReportFiles(server);
    // The first report is still on disk, so it is taken out of the list and exactly one new file
    // must remain.
    afterSecond.removeAll(afterFirst.first());
    ASSERT_EQ(afterSecond.size(), 1) << server.output().toStdString();
    const QString workerThreadReport = contentOf(afterSecond.first());
    EXPECT_TRUE(workerThreadReport.contains(QStringLiteral("Thread: ExecutionMonitorCrashSimulatorWorkerThread")))
        << workerThreadReport.toStdString();

    const auto client = startAndLogIn(&server);
    ASSERT_NE(client, nullptr);
    client->send(ServerCrashReportsRequest(Request::nextRequestId(), 5));
    const auto reports = client->waitFor<ServerCrashReportsResponse>();
    ASSERT_NE(reports, nullptr);
    // The later crash is expected first. Each entry is a line with the absolute path, an empty
    // line, and the file's content unchanged.
    const QStringList expected = {
        QStringLiteral("File: ") + QFileInfo(afterSecond.first()).absoluteFilePath() + QStringLiteral("\r\n\r\n")
            + workerThreadReport,
        QStringLiteral("File: ") + QFileInfo(afterFirst.first()).absoluteFilePath() + QStringLiteral("\r\n\r\n")
            + mainThreadReport};
    EXPECT_EQ(reports->crashReports(), expected);

    client->send(DeleteServerCrashReportsRequest(Request::nextRequestId()));
    const auto deleted = client->waitFor<DeleteServerCrashReportsResponse>();
    ASSERT_NE(deleted, nullptr);
    EXPECT_FALSE(deleted->error().hasError());
    // Looks at the disk as well, since the answer alone would not prove that the files are gone.
    EXPECT_TRUE(crashReportFiles(server).isEmpty());
    server_test::stop(server);
}
