/*
 * Runs the real server with many command lines and checks the exit status and the text on the
 * console. Refused command lines, help and version end by themselves, so those tests use run() and
 * read the result at once. Accepted ones keep running and are started, awaited and stopped by a
 * signal. The cases are tables of arguments, with a new server process for each, and a trace names
 * the case that failed.
 */
#include "ServerTestSupport.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

using test_support::ServerProcess;

namespace {

// The common end of the messages about a missing or empty option; the option's name is put in
// front of it.
const QString kRequired = QStringLiteral(" option is required.");

struct RefusedCase
{
    const char* name;
    QStringList args;
    // Searched for anywhere in the output. Where the text includes the quotes around the message,
    // they fix its beginning and its end, so a longer message does not pass.
    QString line;  // the whole critical message
};

// Every refusal ends at once with status 1 and the message on the console, before logging is set up.
TEST(CommandLineTest, RefusedCommandLinesEndWithStatusOneAndTheirMessage)
{
    // A valid address, so that the refusal in the cases using it comes from the option under test.
    const QString listen = QStringLiteral("127.0.0.1:7777");
    const QString windowsOnly = QStringLiteral(
        "The options '--run-as-service', '--install-service', '--uninstall-service' and '--start-service' are "
        "available only on Windows.");
    const QString listenFormat = QStringLiteral("\"Invalid '--listen' option. HOST:PORT format is expected.\"");
    // Several cases settle which check comes first. A user name and a password without a command
    // are reported for the user name, and two commands at once are reported as a conflict although
    // both have all they need. The hosted-mode options are unknown without --cloud; with it they
    // are checked for their values. An empty value counts as a missing option ("is required"),
    // while an option at the very end of the line has its own message.
    const QList<RefusedCase> cases = {
        {"port alone", {"--listen", "7777"}, listenFormat},
        {"empty host", {"--listen", ":7777"}, listenFormat},
        {"empty listen", {"--listen", ""}, "\"The '--listen'" + kRequired + "\""},
        {"no listen", {"--storage-dir", "x"}, "\"The '--listen'" + kRequired + "\""},
        {"empty storage dir", {"--listen", listen, "--storage-dir", ""}, "\"The '--storage-dir'" + kRequired + "\""},
        {"certificate without key", {"--listen", listen, "--ssl-certificate", "./cert.pem"},
         "\"The '--ssl-private-key' option is required to enable SSL encryption.\""},
        {"both commands",
         {"--listen", listen, "--create-admin", "--change-password", "--username", "a", "--password", "b"},
         "\"The options '--create-admin' and '--change-password' can't be used simultaneously.\""},
        {"create-admin without user name", {"--listen", listen, "--create-admin", "--password", "b"},
         "\"The '--username' option is required to create new user with admin rights.\""},
        {"create-admin without password", {"--listen", listen, "--create-admin", "--username", "a"},
         "\"The '--password' option is required to create new user with admin rights.\""},
        {"change-password without user name", {"--listen", listen, "--change-password", "--password", "b"},
         "\"The '--username' option is required to change user password.\""},
        {"change-password without password", {"--listen", listen, "--change-password", "--username", "a"},
         "\"The '--password' option is required to update user password.\""},
        {"user name without a command", {"--listen", listen, "--username", "a"},
         "\"The '--username' option is used only with '--create-admin' or '--change-password'.\""},
        {"password without a command", {"--listen", listen, "--password", "b"},
         "\"The '--password' option is used only with '--create-admin' or '--change-password'.\""},
        {"both without a command", {"--listen", listen, "--username", "a", "--password", "b"},
         "\"The '--username' option is used only with '--create-admin' or '--change-password'.\""},
        {"control server without hosted mode", {"--listen", listen, "--control-server", "127.0.0.1:1"},
         "Unknown option 'control-server'."},
        {"idle time-out without hosted mode", {"--listen", listen, "--idle-timeout-in-sec", "5"},
         "Unknown option 'idle-timeout-in-sec'."},
        {"hosted mode without control server", {"--cloud", "--listen", listen},
         "\"The '--control-server'" + kRequired + "\""},
        {"bad control server", {"--cloud", "--listen", listen, "--control-server", "1"},
         "\"Invalid '--control-server' option. HOST:PORT format is expected.\""},
        {"negative idle time-out", {"--cloud", "--listen", listen, "--control-server", "127.0.0.1:1", "--idle-timeout-in-sec", "-5"},
         "\"The '--idle-timeout-in-sec' option is invalid.\""},
        {"run-as-service", {"--listen", listen, "--run-as-service"}, windowsOnly},
        {"install-service", {"--install-service"}, windowsOnly},
        {"uninstall-service", {"--listen", listen, "--uninstall-service"}, windowsOnly},
        {"start-service", {"--start-service", "--listen", listen}, windowsOnly},
        {"missing value", {"--listen"}, "Missing value after '--listen'."},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ServerProcess server(server_test::serverPath());
        // The arguments are passed alone, without the default ones of ServerProcess, so an option
        // left out of a case is really missing.
        ASSERT_TRUE(server.run(c.args));
        EXPECT_FALSE(server.crashed());
        // Checked together with crashed(), so that a process that died on the way is not taken for
        // a refusal.
        EXPECT_EQ(server.exitCode(), 1);
        EXPECT_TRUE(server.output().contains(c.line)) << server.output().toStdString();
        EXPECT_FALSE(server.output().contains("Starting Calyte Server...")) << "ends before logging is set up";
    }
}

TEST(CommandLineTest, SessionTimeoutsMustBeWholePositiveNumbersOf32Bits)
{
    // One value for each way to be wrong: no number, too large, zero, negative, and a fraction.
    // 3000000000 would fit into 32 bits without a sign, whose limit is 4294967295, but is above
    // the signed limit of 2147483647, so the range is the signed one.
    const QStringList values = {"abc", "3000000000", "0", "-5", "1.5"};
    // Both options follow the same rule, which makes ten runs in all.
    for (const char* option : {"web-api-session-timeout", "mobile-session-timeout"}) {
        for (const QString& value : values) {
            SCOPED_TRACE(std::string(option) + " " + value.toStdString());
            ServerProcess server(server_test::serverPath());
            // "-5" stands as an argument of its own and begins with a dash. The message expected
            // for it is the one for an invalid value, so it must be read as the value and not as
            // another option.
            ASSERT_TRUE(server.run({"--listen", "127.0.0.1:7777", QStringLiteral("--") + option, value}));
            EXPECT_EQ(server.exitCode(), 1);
            EXPECT_TRUE(server.output().contains(QStringLiteral("\"The '--%1' option is invalid.\"").arg(option)))
                << server.output().toStdString();
        }
    }
}

// Accepted command lines start the server; SIGTERM then stops it with status 0.
TEST(CommandLineTest, AcceptedCommandLinesStart)
{
    struct Case
    {
        const char* name;
        // The storage directory is added at the start, since its path is known only once the
        // server object exists.
        QStringList args;  // before the storage directory
    };
    // Port 0 lets the system choose a free port, so these servers do not get in each other's way.
    // The cases mark the edges of what is refused above: time-outs of 1 are accepted where 0 is
    // not, an idle time-out of 0 where -5 is not, and a key without a certificate although a
    // certificate without a key is refused.
    const QList<Case> cases = {
        {"any address, port 0", {"--listen", "0.0.0.0:0"}},
        {"one dash", {"-listen", "127.0.0.1:0"}},
        {"value after an equals sign", {"--listen=127.0.0.1:0"}},
        {"private key without certificate", {"--listen", "127.0.0.1:0", "--ssl-private-key", "./key.pem"}},
        {"smallest time-outs", {"--listen", "127.0.0.1:0", "--web-api-session-timeout", "1", "--mobile-session-timeout", "1"}},
        {"hosted mode, idle time-out 0",
         {"--cloud", "--listen", "127.0.0.1:0", "--control-server", "127.0.0.1:1", "--idle-timeout-in-sec", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerProcess server(server_test::serverPath());
        // Directs the server's files to the directory of this test instead of the default place.
        ASSERT_TRUE(server.start(c.args + QStringList{"--storage-dir", server.storageDir()}));
        // Waits until the start has got through, so that the signal tests the stop of a running
        // server and not of one still starting.
        ASSERT_TRUE(server.waitForOutput(server_test::kStarted)) << server.output().toStdString();
        server_test::stop(server);
    }
}

TEST(CommandLineTest, HelpAndVersion)
{
    struct Case
    {
        const char* name;
        QStringList args;
        // 0 when help was asked for, 1 when it is printed because the command line holds nothing
        // to run.
        int exitCode;
    };
    // --cloud by itself counts as an empty command line: it prints help and ends with 1, just as
    // no arguments do.
    const QList<Case> helpCases = {
        {"nothing", {}, 1},
        {"hosted-mode switch alone", {"--cloud"}, 1},
        {"help", {"--help"}, 0},
        {"short help", {"-h"}, 0},
    };
    // The path the server is started with; the help text repeats it in its examples.
    const QString program = server_test::serverPath();
    for (const Case& c : helpCases) {
        SCOPED_TRACE(c.name);
        ServerProcess server(program);
        ASSERT_TRUE(server.run(c.args));
        EXPECT_EQ(server.exitCode(), c.exitCode);
        const QString help = server.output();
        EXPECT_TRUE(help.contains("--listen <HOST:PORT>")) << help.toStdString();
        // These two stay out of the help in every case, even in the one where --cloud was given.
        EXPECT_FALSE(help.contains("test-data-filler-config"));
        EXPECT_FALSE(help.contains("--cloud"));
        // Compares two truth values, so it works both ways: the option must be listed when --cloud
        // is among the arguments and must be missing when it is not.
        EXPECT_EQ(help.contains("--control-server <HOST:PORT>"), c.args.contains("--cloud"))
            << "the hosted-mode options exist only with the switch";
        // All five examples form one string, which fixes their order and the blank lines between
        // them. Line breaks are "\r\n" within the text, but the last one is a plain "\n". The
        // options listed before the examples are not part of it, which is why the output is
        // searched and not compared as a whole.
        const QString examples =
            "\r\n\r\nExample (in minimal configuration):\r\n  " + program + " --listen 127.0.0.1:7777"
            "\r\n\r\nExample (set server storage directory):\r\n  " + program
            + " --listen 127.0.0.1:7777 --storage-dir ./storage"
            "\r\n\r\nExample (use regular (not self signed) SSL certificate):\r\n  " + program
            + " --listen 127.0.0.1:7777 --ssl-certificate ./cert.pem --ssl-private-key ./key.pem"
              " --ssl-private-key-password plumbo"
              "\r\n\r\nExample (create a new user with administrator rights):\r\n  " + program
            + " --listen 127.0.0.1:7777 --create-admin --username admin --password plumbo"
              "\r\n\r\nExample (change the password of an existing user):\r\n  " + program
            + " --listen 127.0.0.1:7777 --change-password --username admin --password plumbo\n";
        EXPECT_TRUE(help.contains(examples)) << help.toStdString();
    }

    ServerProcess server(program);
    ASSERT_TRUE(server.run({"--version"}));
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_TRUE(QRegularExpression("^Calyte Server \\d+\\.\\d+\\.\\d+\\.\\d+\n$").match(server.output()).hasMatch())
        << server.output().toStdString();
}

// With --help the hosted mode ends with 0, unlike the switch alone. Its two options are listed
// with their value names, but the switch that reveals them is not.
TEST(CommandLineTest, HostedModeHelpListsItsOptions)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.run({"--cloud", "--help"}));
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_TRUE(server.output().contains("--control-server <HOST:PORT>"));
    EXPECT_TRUE(server.output().contains("--idle-timeout-in-sec <IDLE_TIMEOUT>"));
    EXPECT_FALSE(server.output().contains("--cloud"));
}

}  // namespace
