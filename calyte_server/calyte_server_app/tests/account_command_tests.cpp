/*
 * Starts the real server with the commands that create an administrator or change a password, and
 * checks what it prints, what its command line shows and what it leaves in the database. The tests
 * share one sequence: start, wait for a line of output, stop, then read the user row once the
 * server has closed the file. Tests of refused commands first store an administrator in this way,
 * then run the server again on the same storage and check that nothing changed. The last tests
 * cover how the server ends on SIGTERM, SIGINT and SIGHUP.
 */
#include "FileUtil.h"
#include "ServerTestSupport.h"
#include "TestCertificates.h"

#include <QFile>
#include <QRegularExpression>
#include <QSslKey>
#include <csignal>
#include <gtest/gtest.h>

using test_support::ServerProcess;

namespace {

const QString kPassword = QStringLiteral("Secret-Pa55word");

QStringList createAdminArgs(const ServerProcess& server, const QString& userName, const QString& password)
{
    return server.defaultArgs() + QStringList{"--create-admin", "--username", userName, "--password", password};
}

// /proc separates the arguments by zero bytes, so a search finds text within one argument but not
// across two. The result is empty once the process is gone, and a check that something is absent
// then passes for nothing; pair it with a check for text that must be there.
QByteArray commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AccountCommandTest, CreateAdminMakesAnActiveAdministratorAndHidesThePassword)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(createAdminArgs(server, "alice", kPassword)));
    // The account message and the command line are examined only after this line has appeared,
    // when the start has got through.
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted)) << server.output().toStdString();
    EXPECT_TRUE(server.output().contains("Admin account created. Username: alice")) << server.output().toStdString();

    // Read while the server runs, since its /proc entry goes away with it.
    const QByteArray commandLine = commandLineOf(server.pid());
    ASSERT_TRUE(commandLine.contains("alice")) << "the rest of the command line stays";
    EXPECT_FALSE(commandLine.contains(kPassword.toUtf8()));
    server_test::stop(server);
    // Checked again after the stop, so that the output of the shutdown is covered too.
    EXPECT_FALSE(server.output().contains(kPassword));

    const std::optional<User> user = server_test::storedUser(server.databaseFilePath(), "alice");
    ASSERT_TRUE(user.has_value());
    EXPECT_TRUE(user->isAdmin());
    EXPECT_EQ(user->status(), UserStatus::Active);
    EXPECT_EQ(user->properties().nickname(), "Administrator alice");
    EXPECT_TRUE(User::verifyPassword(kPassword, user->passwordHash()));
    EXPECT_GT(user->createdUtcMillis(), 0);
    // Equal times show that the row has not been modified since it was created.
    EXPECT_EQ(user->createdUtcMillis(), user->lastModifiedUtcMillis());
}

TEST(AccountCommandTest, PrivateKeyPasswordIsHiddenToo)
{
    ServerProcess server(server_test::serverPath());
    const SslCertificateChain& localhost = test_support::TestCertificates::localhost();
    const QStringList files = server_test::writeCertificateFiles(server, localhost.certificates(), localhost.privateKey());
    // Index 3 is the path of the key file. The plain key written there is replaced by one
    // encrypted with the password, so it can be read only with the password from the option.
    ASSERT_TRUE(FileUtil::writeAll(files.at(3), localhost.privateKey().toPem(kPassword.toUtf8())));
    ASSERT_TRUE(server.start(server.defaultArgs() + files + QStringList{"--ssl-private-key-password", kPassword}));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted)) << server.output().toStdString();
    const QByteArray commandLine = commandLineOf(server.pid());
    // The path still being there shows that the command line was readable and that only the
    // password is gone from it.
    EXPECT_TRUE(commandLine.contains(files.at(3).toUtf8()));
    EXPECT_FALSE(commandLine.contains(kPassword.toUtf8()));
    server_test::stop(server);
    EXPECT_FALSE(server.output().contains(kPassword));
}

// Its absence shows that a refused start never got as far as listening.
const QString kListening = QStringLiteral("TcpListener is waiting for incoming connections");

// A command that cannot be carried out ends the start with status 1 and its reason, before the
// server listens.
void expectEndedBeforeListening(test_support::ServerProcess& server, const QString& reason)
{
    // Call this after run(), when the exit code is final. The same ServerProcess may have printed
    // both the listening and the started line in an earlier start, so the last two checks rely on
    // output() holding the latest run only.
    EXPECT_EQ(server.exitCode(), 1) << server.output().toStdString();
    EXPECT_FALSE(server.crashed());
    EXPECT_TRUE(server.output().contains(" CRITICAL ")) << server.output().toStdString();
    EXPECT_TRUE(server.output().contains(reason)) << server.output().toStdString();
    EXPECT_FALSE(server.output().contains(kListening));
    EXPECT_FALSE(server.output().contains(server_test::kStarted));
}

TEST(AccountCommandTest, RefusedCreateAdminCreatesNobodyAndEndsWithStatusOne)
{
    ServerProcess server(server_test::serverPath());
    // Stores alice first: the refused runs below work on the same storage and must leave exactly
    // her.
    ASSERT_TRUE(server.start(createAdminArgs(server, "alice", kPassword)));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    server_test::stop(server);

    struct Case
    {
        const char* name;
        QString userName;
        QString password;
        // Follows the common beginning of the message; empty where only that beginning is checked.
        QString message;
    };
    // Each case has a single fault. "bob" is a free name, so only his password can be refused, and
    // "b ob" comes with a password that was accepted for alice.
    const QList<Case> cases = {
        {"taken name, other password", "alice", "Other-Pa55word", "The \"alice\" username is already taken"},
        {"password with a letter outside ASCII", "bob", QString::fromUtf8("Secret-P\u00e4ssword"), ""},
        {"blank in the password", "bob", "Secret Pa55word", ""},
        {"blank in the name", "b ob", kPassword, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.run(createAdminArgs(server, c.userName, c.password)));
        // For the first case the text searched for is "Failed to create user with admin rights.
        // The "alice" username is already taken", with the quote that opens the logged message in
        // front.
        expectEndedBeforeListening(server, "\"Failed to create user with admin rights. " + c.message);
        EXPECT_FALSE(server.output().contains("Admin account created."));
        // One user is alice alone. A database that cannot be read gives -1 and fails here as well.
        EXPECT_EQ(server_test::storedUserCount(server.databaseFilePath()), 1);
    }
    const std::optional<User> alice = server_test::storedUser(server.databaseFilePath(), "alice");
    ASSERT_TRUE(alice.has_value());
    // The first password still fits, so the attempt with the taken name did not replace it.
    EXPECT_TRUE(User::verifyPassword(kPassword, alice->passwordHash()));
}

// A service that keeps --create-admin on its command line starts again.
TEST(AccountCommandTest, CreateAdminOfTheAdministratorWithItsPasswordIsAlreadyDone)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(createAdminArgs(server, "alice", kPassword)));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    server_test::stop(server);
    // Taken between the two starts, to compare with the row after the second.
    const std::optional<User> before = server_test::storedUser(server.databaseFilePath(), "alice");
    ASSERT_TRUE(before.has_value());

    ASSERT_TRUE(server.start(createAdminArgs(server, "alice", kPassword)));
    ASSERT_TRUE(server.waitForOutput(kListening)) << server.output().toStdString();
    // Log lines end in "\r\n", so [^\r]* cannot run past the end of a line: the INFO level and the
    // message must belong to the same entry.
    EXPECT_TRUE(QRegularExpression(" INFO [^\r]* - \"Admin account already exists with this password. Username: alice\"")
                    .match(server.output())
                    .hasMatch())
        << server.output().toStdString();
    EXPECT_FALSE(server.output().contains(" CRITICAL "));
    EXPECT_FALSE(server.output().contains(" WARNING "));
    server_test::stop(server);
    EXPECT_EQ(server_test::storedUserCount(server.databaseFilePath()), 1);
    const std::optional<User> after = server_test::storedUser(server.databaseFilePath(), "alice");
    ASSERT_TRUE(after.has_value());
    // A password check would also pass after the same password had been stored anew. The same hash
    // and the same modification time show that the row was left alone.
    EXPECT_EQ(after->passwordHash(), before->passwordHash());
    EXPECT_EQ(after->lastModifiedUtcMillis(), before->lastModifiedUtcMillis());
}

TEST(AccountCommandTest, ChangePasswordOfAKnownAndAnUnknownUser)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(createAdminArgs(server, "alice", kPassword)));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    server_test::stop(server);
    const std::optional<User> before = server_test::storedUser(server.databaseFilePath(), "alice");
    ASSERT_TRUE(before.has_value());

    const QString newPassword = "Other-Pa55word";
    // The options have one dash here and two in the runs below, where one password is also joined
    // by an equals sign, so each of these spellings is tried.
    ASSERT_TRUE(server.start(server.defaultArgs()
                             + QStringList{"-change-password", "-username", "alice", "-password", newPassword}));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    EXPECT_TRUE(server.output().contains("\"Successfully updated password of user: alice\""))
        << server.output().toStdString();
    EXPECT_FALSE(commandLineOf(server.pid()).contains(newPassword.toUtf8()));
    server_test::stop(server);
    const std::optional<User> after = server_test::storedUser(server.databaseFilePath(), "alice");
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(User::verifyPassword(newPassword, after->passwordHash()));
    // The old password has to stop working, not just the new one start.
    EXPECT_FALSE(User::verifyPassword(kPassword, after->passwordHash()));
    // The same id, creation time and administrator right show that the user was updated in place,
    // not deleted and made again.
    EXPECT_EQ(after->userId(), before->userId());
    EXPECT_EQ(after->createdUtcMillis(), before->createdUtcMillis());
    EXPECT_TRUE(after->isAdmin());

    ASSERT_TRUE(server.run(server.defaultArgs()
                           + QStringList{"--change-password", "--username", "nobody", "--password=" + newPassword}));
    // The user must exist already: the command does not create one.
    expectEndedBeforeListening(server, "\"User with username: nobody not found.\"");
    EXPECT_FALSE(server.output().contains(newPassword));

    ASSERT_TRUE(server.run(server.defaultArgs()
                           + QStringList{"--change-password", "--username", "alice", "--password", "Short 1"}));
    expectEndedBeforeListening(server, "\"Failed to update user password. ");
    const std::optional<User> unchanged = server_test::storedUser(server.databaseFilePath(), "alice");
    ASSERT_TRUE(unchanged.has_value());
    // Compared with the row after the successful change, not with the first one: the refused
    // password must leave the second password in force.
    EXPECT_EQ(unchanged->passwordHash(), after->passwordHash());
}

// The administrator is stored even when the stop follows its creation at once, with each signal;
// SIGHUP is what closing the terminal sends.
TEST(OrderlyStopTest, SignalsEndWithStatusZeroAfterCommittingAndReleasingTheLock)
{
    const struct
    {
        int number;
        const char* name;
    } stopSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& stopSignal : stopSignals) {
        SCOPED_TRACE(stopSignal.name);
        // A new server and storage for each signal, so that alice is created afresh every time.
        ServerProcess server(server_test::serverPath());
        ASSERT_TRUE(server.start(createAdminArgs(server, "alice", kPassword)));
        // Waits for the creation message and not for the end of the start, so that the signal
        // comes as soon as possible after it.
        ASSERT_TRUE(server.waitForOutput("Admin account created.")) << server.output().toStdString();
        server_test::stop(server, stopSignal.number);
        const QString output = server.output();
        const QString stopping = QStringLiteral("Stopping on signal %1\r\n").arg(stopSignal.name);
        EXPECT_EQ(output.count(stopping), 1) << output.toStdString();
        // indexOf() gives -1 for missing text, so this also fails when the cache line was never
        // printed. The count above has already made sure of the other line.
        EXPECT_GT(output.indexOf(QStringLiteral("CACHE SAVED\r\n")), output.indexOf(stopping)) << output.toStdString();
        // A lock file left behind would outlive the process that held it.
        EXPECT_FALSE(QFile::exists(server.databaseFilePath() + ".lock"));
        EXPECT_TRUE(server_test::storedUser(server.databaseFilePath(), "alice").has_value())
            << server.output().toStdString();
    }
}

// Started as nohup starts it, the server outlives its terminal; SIGTERM still stops it.
TEST(OrderlyStopTest, HangUpIgnoredAtStartStaysIgnored)
{
    ServerProcess server(server_test::serverPath());
    // An ignored signal stays ignored in a child process across fork and exec, whereas a handler
    // would be reset. Ignoring SIGHUP here for the time of the start is therefore enough to pass
    // it on.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous = {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &previous), 0);
    const bool started = server.start(server.defaultArgs());
    ::sigaction(SIGHUP, &previous, nullptr);
    // Checked only after the old setting is back: a failure returns at once and would otherwise
    // leave SIGHUP ignored for the tests that follow in this process.
    ASSERT_TRUE(started);
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted)) << server.output().toStdString();
    // An ignored signal is discarded when it is sent: nothing of it is pending for the SIGTERM.
    ASSERT_TRUE(server.sendSignal(SIGHUP));
    server_test::stop(server, SIGTERM);
    // A server that did react to SIGHUP could also end with status 0, so stop() alone would not
    // notice. The output tells which signal ended it.
    EXPECT_FALSE(server.output().contains(QStringLiteral("Stopping on signal SIGHUP"))) << server.output().toStdString();
    EXPECT_EQ(server.outputCount(QStringLiteral("Stopping on signal SIGTERM\r\n")), 1) << server.output().toStdString();
}

}  // namespace
