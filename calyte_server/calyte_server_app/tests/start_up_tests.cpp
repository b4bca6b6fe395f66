/*
 * Runs the server program as a child process and judges its start from outside, by exit status,
 * console text, file modes and connections. A start that should fail goes through run(), after
 * which the exit code is read; one that should succeed goes through start(), a wait for a line of
 * output and server_test::stop(). Tests prepare obstacles on disk first, such as a plain file in
 * place of a directory or a lock held by the test itself. Several tests start one ServerProcess
 * more than once and rely on its output() covering the latest start only.
 */
#include "ServerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using test_support::ServerProcess;

namespace {

// Owner, group and others; without the bits that describe the current user's access.
const QFile::Permissions kModeBits(0x7077);

// The server keeps its lock beside the database, under the database's full name with a suffix:
// calyte_server_database_v9.db gives calyte_server_database_v9.db.lock. Tests look at this path
// both for a lock that must remain and for one that must be gone.
QString lockFilePath(const ServerProcess& server)
{
    return server.databaseFilePath() + ".lock";
}

TEST(StartUpTest, SecondProcessOnOneStorageDirectoryStopsAndTheFirstRunsOn)
{
    ServerProcess first(server_test::serverPath());
    ASSERT_TRUE(first.start(first.defaultArgs()));
    ASSERT_TRUE(first.waitForOutput(server_test::kStarted)) << first.output().toStdString();

    // The second process gets the arguments of the first, so both point at one storage directory;
    // its own defaults would give it a separate one and no conflict.
    ServerProcess second(server_test::serverPath());
    ASSERT_TRUE(second.run(first.defaultArgs()));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.output().contains(" CRITICAL ")) << second.output().toStdString();
    EXPECT_TRUE(second.output().contains("Database is locked by another process."));
    EXPECT_FALSE(second.output().contains(server_test::kStarted));

    // The loser must leave the winner alone: the first process still runs and its lock file is
    // still there, so the failed start did not remove a lock it never held.
    EXPECT_TRUE(first.isRunning());
    EXPECT_TRUE(QFileInfo::exists(lockFilePath(first)));
    server_test::stop(first);
    EXPECT_FALSE(QFileInfo::exists(lockFilePath(first))) << "released at the orderly end";
}

// The existence of a lock file alone must not stop a start, or every crash would need a manual
// clean-up. The file left by the killed process is taken over without the message about another
// process.
TEST(StartUpTest, LockOfADeadProcessIsRemoved)
{
    ServerProcess first(server_test::serverPath());
    ASSERT_TRUE(first.start(first.defaultArgs()));
    ASSERT_TRUE(first.waitForOutput(server_test::kStarted));
    // kill() gives the process no orderly end, which is what would have removed the lock; the
    // assertion after it makes sure that the second start really meets a leftover file.
    first.kill();
    ASSERT_TRUE(QFileInfo::exists(lockFilePath(first))) << "a killed process leaves its lock";

    ServerProcess second(server_test::serverPath());
    ASSERT_TRUE(second.start(first.defaultArgs()));
    ASSERT_TRUE(second.waitForOutput(server_test::kStarted)) << second.output().toStdString();
    EXPECT_FALSE(second.output().contains("Database is locked by another process."));
    server_test::stop(second);
}

TEST(StartUpTest, UncreatableContainingDirectoryEndsWithStatusOne)
{
    ServerProcess server(server_test::serverPath());
    // A plain file as a path component makes directory creation below it fail for every user, root
    // included, which a directory without write permission would not do.
    QFile blocker(server.dir() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString containing = server.dir() + "/file/below";
    ASSERT_TRUE(server.run({"--listen", "127.0.0.1:0", "--storage-dir", containing + "/storage"}));
    EXPECT_EQ(server.exitCode(), 1);
    EXPECT_TRUE(server.output().contains("Cannot create storage folder: \"" + containing + "\""))
        << server.output().toStdString();
    // The two messages belong to different steps: this one is for the storage directory itself,
    // which must not be tried once its containing directory has failed.
    EXPECT_FALSE(server.output().contains("Cannot create directory:"));
}

// Here the containing directory exists and only the last component is taken by a plain file, so
// the start gets one step further than with an uncreatable parent and fails with the other
// message.
TEST(StartUpTest, StorageDirectoryThatIsAFileEndsWithStatusOne)
{
    ServerProcess server(server_test::serverPath());
    QFile blocker(server.storageDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(server.run(server.defaultArgs()));
    EXPECT_EQ(server.exitCode(), 1);
    EXPECT_TRUE(server.output().contains("Cannot create directory: \"" + server.storageDir() + "\""))
        << server.output().toStdString();
}

// The message depends on the database file being there before the start. The first start creates
// it and must stay silent; the second, with the same arguments, finds it and names its full path.
TEST(StartUpTest, ExistingDatabaseIsNamedOnlyOnTheSecondStart)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(server.defaultArgs()));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    EXPECT_FALSE(server.output().contains("Using existing database: "));
    server_test::stop(server);
    EXPECT_TRUE(QFileInfo::exists(server.databaseFilePath()));

    ASSERT_TRUE(server.start(server.defaultArgs()));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    EXPECT_TRUE(server.output().contains("Using existing database: \"" + server.databaseFilePath() + "\""))
        << server.output().toStdString();
    server_test::stop(server);
}

TEST(StartUpTest, RelativeStorageDirectoryHoldsDatabaseAndAttachmentsPath)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(QDir(server.dir()).mkpath("work"));
    // The relative path is resolved against the working directory: from <dir>/work, "../rel/store"
    // becomes <dir>/rel/store. Neither rel nor store exists yet, so the server has to make both
    // levels.
    server.setWorkingDirectory(server.dir() + "/work");
    ASSERT_TRUE(server.start({"--listen", "127.0.0.1:0", "--storage-dir", "../rel/store"}));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted)) << server.output().toStdString();
    // cleanPath only tidies the text, and the expected log line is compared with it; the server
    // must therefore print an absolute path without any ".." left in it.
    const QString storage = QDir::cleanPath(server.dir() + "/rel/store");
    EXPECT_TRUE(QFileInfo(storage + "/calyte_server_database_v9.db").isFile());
    EXPECT_TRUE(server.output().contains("Attachments directory: \"" + storage + "/attachments\""))
        << server.output().toStdString();
    EXPECT_EQ(QFileInfo(storage).permissions() & kModeBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        << "a storage directory the server makes is its owner's only";
    server_test::stop(server);
}

// The owner-only mode is for directories the server creates. One that is already there, here with
// 0755, may be shared on purpose and must not be tightened.
TEST(StartUpTest, ExistingStorageDirectoryKeepsItsMode)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(QDir().mkdir(server.storageDir()));
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(server.storageDir(), mode));
    ASSERT_TRUE(server.start(server.defaultArgs()));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    EXPECT_EQ(QFileInfo(server.storageDir()).permissions() & kModeBits, mode);
    server_test::stop(server);
}

TEST(StartUpTest, UnopenableDatabaseEndsWithStatusOneBeforeTheEventLoop)
{
    ServerProcess server(server_test::serverPath());
    // mkpath creates the storage directory and, in it, a directory with the database's own name.
    // The directory steps and the lock thus succeed, and the start fails only when the database is
    // opened.
    ASSERT_TRUE(QDir().mkpath(server.databaseFilePath()));
    ASSERT_TRUE(server.run(server.defaultArgs()));
    // Status 1 must come from an orderly exit; a crash is ruled out separately, because the lock's
    // removal checked below depends on normal clean-up.
    EXPECT_FALSE(server.crashed());
    EXPECT_EQ(server.exitCode(), 1);
    EXPECT_TRUE(server.output().contains("Cannot open the database \"" + server.databaseFilePath() + "\": it is a directory"))
        << server.output().toStdString();
    EXPECT_FALSE(server.output().contains(server_test::kStarted));
    EXPECT_FALSE(QFileInfo::exists(lockFilePath(server))) << "the lock goes with the failed start";
}

// A storage directory the process may not write is said as that, with the system's reason; the
// lock of another process is the only one said to be held. sysfs refuses new files to everyone,
// root too.
TEST(StartUpTest, LockFileThatCannotBeMadeIsNamedWithTheSystemsReason)
{
    const QString storageDir = QStringLiteral("/sys");
    const QString lockPath = storageDir + "/calyte_server_database_v9.db.lock";
    // The probe tries the same path from the test process to learn the system's wording, so the
    // expected text follows the machine's error and language instead of being fixed here. It has
    // to fail, otherwise there is no reason to compare.
    QFile probe(lockPath);
    ASSERT_FALSE(probe.open(QIODevice::ReadWrite));
    const QString reason = probe.errorString();
    ASSERT_FALSE(reason.isEmpty());

    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.run({"--listen", "127.0.0.1:0", "--storage-dir", storageDir}));
    EXPECT_EQ(server.exitCode(), 1);
    EXPECT_FALSE(server.crashed());
    EXPECT_TRUE(server.output().contains(" CRITICAL ")) << server.output().toStdString();
    // The trailing line end is part of the expected text: the message must stop right after the
    // system's reason, with nothing added.
    EXPECT_TRUE(server.output().contains("Cannot create the lock file \"" + lockPath + "\": " + reason + "\r\n"))
        << server.output().toStdString();
    EXPECT_FALSE(server.output().contains("locked by another process"));
    EXPECT_FALSE(server.output().contains(server_test::kStarted));
}

}  // namespace

namespace {

// Two processes started together must not convert one file at once: the lock comes first.
TEST(StartUpTest, LockIsTakenBeforeThePreviousVersionIsConverted)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(QDir().mkpath(server.storageDir()));
    QFile oldDatabase(server.storageDir() + "/calyte_server_database_v8.db");
    ASSERT_TRUE(oldDatabase.open(QIODevice::WriteOnly));
    // The content is deliberately no database, so a conversion that is reached is bound to fail.
    // That makes the two runs tell apart which step ended them: the lock or the conversion.
    oldDatabase.write("not a database");
    oldDatabase.close();
    {
        // The test process plays the other server. It is alive, so its lock does not count as a
        // leftover, and tryLock(0) takes it without waiting. The closing brace destroys the
        // QLockFile, which releases the lock for the second run.
        QLockFile heldByAnother(lockFilePath(server));
        ASSERT_TRUE(heldByAnother.tryLock(0));
        ASSERT_TRUE(server.run(server.defaultArgs()));
        EXPECT_EQ(server.exitCode(), 1);
        EXPECT_TRUE(server.output().contains("Database is locked by another process.")) << server.output().toStdString();
    }
    // Without the other process the conversion runs and its failure ends the start.
    ASSERT_TRUE(server.run(server.defaultArgs()));
    EXPECT_EQ(server.exitCode(), 1);
    EXPECT_FALSE(server.output().contains("Database is locked by another process."));
    EXPECT_FALSE(server.output().contains(server_test::kStarted));
    // A failed conversion leaves neither a new database nor a lock. A partial v9 file would be
    // taken for an existing database at the next start.
    EXPECT_FALSE(QFileInfo::exists(server.databaseFilePath()));
    EXPECT_FALSE(QFileInfo::exists(lockFilePath(server)));
}

TEST(StartUpTest, LogFilesOnlyWithALogDirectory)
{
    ServerProcess server(server_test::serverPath());
    const QString logDir = server.dir() + "/logs";
    ASSERT_TRUE(server.start(server.defaultArgs() + QStringList{"--log-dir", logDir}));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    server_test::stop(server);
    const QStringList files = QDir(logDir).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile logFile(logDir + "/" + files.first());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray content = logFile.readAll();
    EXPECT_TRUE(content.contains("Starting Calyte Server...\r\n"));
    // [^\r]* cannot cross a line end, so the level and the version must stand in one log line. The
    // version has four numeric parts, as in 1.2.3.4.
    EXPECT_TRUE(QRegularExpression(" INFO [^\r]* - Version: \\d+\\.\\d+\\.\\d+\\.\\d+\r\n")
                    .match(QString::fromUtf8(content))
                    .hasMatch())
        << content.toStdString();

    // The console names the folder in use and no other; the default one is not made.
    EXPECT_EQ(server.outputCount("Current Logs directory: "), 1) << server.output().toStdString();
    // This text begins with the one counted just before, apart from the second space and the
    // folder. Both counts being 1 means that the single mention is the one naming logDir.
    EXPECT_EQ(server.outputCount("Current Logs directory:  \"" + logDir + "\""), 1) << server.output().toStdString();
    EXPECT_FALSE(QFileInfo::exists(server.dir() + "/data/Calyte/Calyte Server/logs"));

    ServerProcess consoleOnly(server_test::serverPath());
    ASSERT_TRUE(consoleOnly.start(consoleOnly.defaultArgs()));
    ASSERT_TRUE(consoleOnly.waitForOutput(server_test::kStarted));
    server_test::stop(consoleOnly);
    // QDir::Files lists plain files directly in the folder and leaves out directories, so the
    // storage directory does not count and a stray log file would.
    EXPECT_EQ(QDir(consoleOnly.dir()).entryList(QDir::Files).size(), 0) << "nothing beside the storage directory";
}

// A web root that cannot serve is named at start; the server starts all the same.
TEST(StartUpTest, UnusableWebRootDirectoryIsAWarningAtStart)
{
    ServerProcess server(server_test::serverPath());
    const QString usable = server.dir() + "/web";
    const QString plainFile = server.dir() + "/web.html";
    ASSERT_TRUE(QDir().mkdir(usable));
    QFile file(plainFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case
    {
        QString webRoot;
        bool warned;
    };
    // Three kinds of path: absent, present but not a directory, and a readable directory. Only the
    // last must start without a warning.
    QList<Case> cases = {
        {server.dir() + "/missing", true},
        {plainFile, true},
        {usable, false},
    };
    // The superuser reads every directory.
    if (::geteuid() != 0) {
        const QString closed = server.dir() + "/closed";
        ASSERT_TRUE(QDir().mkdir(closed));
        // With write permission alone the directory exists but cannot be listed. Under root the
        // server could still read it and give no warning, so the case is added for other users
        // only.
        ASSERT_TRUE(QFile::setPermissions(closed, QFile::WriteOwner));
        cases.append({closed, true});
    }
    for (const Case& c : std::as_const(cases)) {
        SCOPED_TRACE(c.webRoot.toStdString());
        ASSERT_TRUE(server.start(server.defaultArgs() + QStringList{"--web-root-dir", c.webRoot}));
        ASSERT_NE(server.waitForListeningPort(), 0) << server.output().toStdString();
        const QString text = "Web root directory \"" + c.webRoot + "\" does not exist or cannot be read";
        // The path goes into a regular expression and may hold characters with a meaning there,
        // such as the dot in web.html, hence the escaping.
        const QRegularExpression warning(" WARNING [^\r]* - " + QRegularExpression::escape(text) + "\r\n");
        EXPECT_EQ(server.output().count(warning), c.warned ? 1 : 0) << server.output().toStdString();
        // The first count checks level and wording, this one that no other line mentions the web
        // root in different words. An expected 1 in consecutive rounds also needs the output of
        // earlier rounds to be gone.
        EXPECT_EQ(server.outputCount("Web root directory"), c.warned ? 1 : 0);
        server_test::stop(server);
    }
    // So that the temporary directory can be removed.
    QFile::setPermissions(server.dir() + "/closed", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The server started under an umask that lets everything through.
TEST(StartUpTest, LockAndLogFilesAndTheirDirectoriesAreTheOwnersOnlyWhateverTheUmask)
{
    const QFile::Permissions directory = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions file = QFile::ReadOwner | QFile::WriteOwner;
    ServerProcess server(server_test::serverPath());
    const QString logDir = server.dir() + "/logs/server";
    // A child inherits the umask of its parent, so it is set here around start() only and put back
    // before the assertion, which could otherwise leave the test process with umask 0. With no
    // bits masked, the modes found are those the server asks for itself.
    const mode_t previous = ::umask(0);
    const bool started = server.start(server.defaultArgs() + QStringList{"--log-dir", logDir});
    ::umask(previous);
    ASSERT_TRUE(started);
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    EXPECT_EQ(QFileInfo(lockFilePath(server)).permissions() & kModeBits, file);
    EXPECT_EQ(QFileInfo(server.storageDir()).permissions() & kModeBits, directory);
    // The log directory is two levels deep and neither exists beforehand, so the intermediate one
    // is checked as well: directories must be 0700 and files 0600.
    EXPECT_EQ(QFileInfo(server.dir() + "/logs").permissions() & kModeBits, directory);
    EXPECT_EQ(QFileInfo(logDir).permissions() & kModeBits, directory);
    const QStringList files = QDir(logDir).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QFileInfo(logDir + "/" + files.first()).permissions() & kModeBits, file);
    server_test::stop(server);
}

// In hosted mode the process opens its TLS link to the control server given on the command line
// and tries again after a loss.
TEST(StartUpTest, HostedModeConnectsToTheControlServerAndRetries)
{
    QTcpServer controlServer;
    // Port 0 lets the system choose a free port, which is then passed on the command line. The
    // listener is up before the server starts, so the first attempt can succeed.
    ASSERT_TRUE(controlServer.listen(QHostAddress::LocalHost, 0));
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(QStringList{"--cloud", "--control-server",
                                         QStringLiteral("localhost:%1").arg(controlServer.serverPort())} +
                             server.defaultArgs()));
    // Round 1 sees the first connection, and the abort at its end is the loss; round 2 passes only
    // if the server connects again within the 15 seconds of the wait.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(test_support::waitFor([&] { return controlServer.hasPendingConnections(); }, 15000))
            << server.output().toStdString();
        // The unique_ptr deletes the socket at the end of the round, before the QTcpServer that is
        // its parent; a deleted QObject leaves its parent's list, so it is not deleted twice.
        std::unique_ptr<QTcpSocket> socket(controlServer.nextPendingConnection());
        ASSERT_TRUE(test_support::waitFor([&] { return socket->bytesAvailable() > 0; }, 15000));
        // A TLS handshake record: the link is encrypted from its first byte.
        EXPECT_EQ(socket->read(1), QByteArray("\x16"));
        socket->abort();
    }
    server_test::stop(server);
}

}  // namespace

namespace {

// A copy of the program beside a qt.conf whose plug-in directory is empty: no TLS back end loads.
TEST(StartUpTest, MissingTlsBackEndEndsTheStartWithStatusOne)
{
    test_support::TempDir programDir;
    const QString program = programDir.filePath("calyte_server");
    // Qt looks for qt.conf beside the executable, so the program is copied to a directory of its
    // own; a file beside the real one would also affect other tests.
    ASSERT_TRUE(QFile::copy(server_test::serverPath(), program));
    ASSERT_TRUE(QDir(programDir.path()).mkdir("noplugins"));
    QFile qtConf(programDir.filePath("qt.conf"));
    ASSERT_TRUE(qtConf.open(QIODevice::WriteOnly));
    qtConf.write("[Paths]\nPlugins=" + programDir.filePath("noplugins").toUtf8() + "\n");
    qtConf.close();

    ServerProcess server(program);
    ASSERT_TRUE(server.run(server.defaultArgs()));
    EXPECT_EQ(server.exitCode(), 1);
    EXPECT_TRUE(server.output().contains(" CRITICAL ")) << server.output().toStdString();
    EXPECT_TRUE(server.output().contains("No TLS back end can be loaded"));
    // The check for a TLS back end must come before any storage step, so a start that cannot serve
    // does not even create the directory.
    EXPECT_FALSE(QFileInfo::exists(server.storageDir())) << "nothing of the storage is touched";
}

}  // namespace

// The variable's value reaches the server, which is seen by its being refused: a plain http
// address is reported and left unset, and the start goes on regardless.
TEST(StartUpTest, PushServiceAddressesAreReadFromTheEnvironment)
{
    ServerProcess server(server_test::serverPath());
    server.setEnvironmentValue(QStringLiteral("CALYTE_APNS_PRODUCTION_URL"), QStringLiteral("http://127.0.0.1:9"));
    ASSERT_TRUE(server.start(server.defaultArgs()));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    EXPECT_TRUE(server.output().contains(
        "The APNs production address is not an https base address and stays unset: \"http://127.0.0.1:9\""))
        << server.output().toStdString();
    server_test::stop(server);
}

// Nothing is sent to an unset push-token service: the start says so once, at info level.
TEST(StartUpTest, UnsetPushTokenServiceIsSaidOnceAtStart)
{
    ServerProcess server(server_test::serverPath());
    server.setEnvironmentValue(QStringLiteral("CALYTE_PUSH_TOKEN_SERVICE_URL"), QString());
    server.setEnvironmentValue(QStringLiteral("CALYTE_APNS_TOPIC"), QStringLiteral("org.example.messenger"));
    ASSERT_TRUE(server.start(server.defaultArgs()));
    ASSERT_TRUE(server.waitForOutput("TcpListener is waiting for incoming connections"));
    const QString output = server.output();
    EXPECT_TRUE(QRegularExpression(" INFO [^\r]* - mobile push notifications are off: CALYTE_PUSH_TOKEN_SERVICE_URL "
                                   "is not set\r\n")
                    .match(output)
                    .hasMatch())
        << output.toStdString();
    // The shorter text would also match a second notice in other words, so the count covers more
    // than the exact line above.
    EXPECT_EQ(server.outputCount(" are off: "), 1) << output.toStdString();
    EXPECT_FALSE(output.contains("pushtoken API")) << output.toStdString();
    server_test::stop(server);
}
