#include "ServerTestSupport.h"

#include <QFile>
#include <csignal>
#include <gtest/gtest.h>

using test_support::ServerProcess;

namespace {

const QString kPassword = QStringLiteral("Secret-Pa55word");

QStringList createAdminArgs(const ServerProcess& server, const QString& userName, const QString& password)
{
    return server.defaultArgs() + QStringList{"--create-admin", "--username", userName, "--password", password};
}

QByteArray commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AccountCommandTest, CreateAdminMakesAnActiveAdministratorAndHidesThePassword)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(createAdminArgs(server, "alice", kPassword)));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted)) << server.output().toStdString();
    EXPECT_TRUE(server.output().contains("Admin account created. Username: alice")) << server.output().toStdString();

    const QByteArray commandLine = commandLineOf(server.pid());
    ASSERT_TRUE(commandLine.contains("alice")) << "the rest of the command line stays";
    EXPECT_FALSE(commandLine.contains(kPassword.toUtf8()));
    server_test::stop(server);
    EXPECT_FALSE(server.output().contains(kPassword));

    const std::optional<User> user = server_test::storedUser(server.databaseFilePath(), "alice");
    ASSERT_TRUE(user.has_value());
    EXPECT_TRUE(user->isAdmin());
    EXPECT_EQ(user->status(), UserStatus::Active);
    EXPECT_EQ(user->properties().nickname(), "Administrator alice");
    EXPECT_TRUE(User::verifyPassword(kPassword, user->passwordHash()));
    EXPECT_GT(user->createdUtcMillis(), 0);
    EXPECT_EQ(user->createdUtcMillis(), user->lastModifiedUtcMillis());
}

TEST(AccountCommandTest, PrivateKeyPasswordIsHiddenToo)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(server.defaultArgs()
                             + QStringList{"--ssl-certificate", "cert.pem", "--ssl-private-key", "key.pem",
                                           "--ssl-private-key-password", kPassword}));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted)) << server.output().toStdString();
    const QByteArray commandLine = commandLineOf(server.pid());
    EXPECT_TRUE(commandLine.contains("key.pem"));
    EXPECT_FALSE(commandLine.contains(kPassword.toUtf8()));
    server_test::stop(server);
    EXPECT_FALSE(server.output().contains(kPassword));
}

TEST(AccountCommandTest, RefusedCreateAdminCreatesNobodyAndTheServerRuns)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(createAdminArgs(server, "alice", kPassword)));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    server_test::stop(server);

    struct Case
    {
        const char* name;
        QString userName;
        QString password;
        QString message;
    };
    const QList<Case> cases = {
        {"taken name", "alice", kPassword, "The \"alice\" username is already taken"},
        {"password with a letter outside ASCII", "bob", QString::fromUtf8("Secret-P\u00e4ssword"), ""},
        {"blank in the password", "bob", "Secret Pa55word", ""},
        {"blank in the name", "b ob", kPassword, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.start(createAdminArgs(server, c.userName, c.password)));
        ASSERT_TRUE(server.waitForOutput(server_test::kStarted)) << server.output().toStdString();
        EXPECT_TRUE(server.output().contains(" WARNING ")) << server.output().toStdString();
        EXPECT_TRUE(server.output().contains("\"Failed to create user with admin rights. " + c.message));
        EXPECT_FALSE(server.output().contains("Admin account created."));
        server_test::stop(server);
        EXPECT_EQ(server_test::storedUserCount(server.databaseFilePath()), 1);
    }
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
    EXPECT_FALSE(User::verifyPassword(kPassword, after->passwordHash()));
    EXPECT_EQ(after->userId(), before->userId());
    EXPECT_EQ(after->createdUtcMillis(), before->createdUtcMillis());
    EXPECT_TRUE(after->isAdmin());

    ASSERT_TRUE(server.start(server.defaultArgs()
                             + QStringList{"--change-password", "--username", "nobody", "--password=" + newPassword}));
    ASSERT_TRUE(server.waitForOutput(server_test::kStarted));
    EXPECT_TRUE(server.output().contains("\"User with username: nobody not found.\"")) << server.output().toStdString();
    EXPECT_FALSE(commandLineOf(server.pid()).contains(newPassword.toUtf8()));
    server_test::stop(server);
}

// The administrator is stored even when the stop follows its creation at once, with either signal.
TEST(OrderlyStopTest, SignalsEndWithStatusZeroAfterCommittingAndReleasingTheLock)
{
    for (int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        ServerProcess server(server_test::serverPath());
        ASSERT_TRUE(server.start(createAdminArgs(server, "alice", kPassword)));
        ASSERT_TRUE(server.waitForOutput("Admin account created.")) << server.output().toStdString();
        server_test::stop(server, signalNumber);
        EXPECT_FALSE(QFile::exists(server.databaseFilePath() + ".lock"));
        EXPECT_TRUE(server_test::storedUser(server.databaseFilePath(), "alice").has_value())
            << server.output().toStdString();
    }
}

}  // namespace
