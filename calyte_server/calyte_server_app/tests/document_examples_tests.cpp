/*
 * Runs the shell examples of the project's documents against the built server and compares the
 * documented curl answers with the real ones. DocumentRun reads a document into blocks, passes
 * their commands to one Shell, and turns each scripts/run command into a real server start with
 * the arguments and settings a small script recorded. From then on the port of that server
 * replaces the documents' port in the commands. Two more tests need no server: they check the
 * reading of blocks and the comparison of answers on fixed text.
 */
#include "DocumentExamples.h"
#include "ServerTestSupport.h"
#include "TestUtil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

using namespace document_test;
using test_support::ServerProcess;

namespace {

// A curl call waits for a password hash, which is slow under the sanitizers on a busy machine.
constexpr int CommandTimeoutMs = 90000;
constexpr int StopTimeoutMs = 60000;

// A block with this mark has the running server stopped before its commands run.
const QString kStoppedMark = QStringLiteral("run with the server stopped");
// Replaced in two places: by the real port in the commands, and by port 0 in the arguments of a
// server start.
const QString kDocumentPort = QStringLiteral("127.0.0.1:7777");

// Keeps failure messages short. Of 100 lines, mid(60) gives the last 40; with fewer than count
// lines qMax holds the start at 0 and the whole text is returned. A newline at the end counts as
// one more, empty line.
QString lastLines(const QString& text, int count = 40)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return lines.mid(qMax<qsizetype>(0, lines.size() - count)).join(QLatin1Char('\n'));
}

// One bash for all commands of a document, so that what one sets (a variable, the umask) holds for
// the next, as in a reader's terminal.
class Shell
{
public:
    // HOME is the working directory, so what a command writes under ~ stays there, and the two
    // bash options keep the startup files of the machine from changing the results.
    explicit Shell(const QString& directory)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), directory);
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(directory);
        m_process.start(QStringLiteral("bash"), {QStringLiteral("--noprofile"), QStringLiteral("--norc")});
    }

    ~Shell()
    {
        // End of input makes an idle bash exit by itself. One still busy with a command after 5 s
        // is killed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool isStarted() { return m_process.waitForStarted(); }

    // Runs the command with an empty standard input; false when it did not end in time. Its
    // standard output and status; its standard error in errors().
    bool run(const QString& command, QByteArray* output, int* status)
    {
        // Errors are kept per command, so a failure message does not show those of an earlier one.
        m_errors.clear();
        // The status follows the output between two \001 bytes, which no documented answer holds.
        const QString wrapped = QStringLiteral("{ ") + command + QStringLiteral("\n} </dev/null\n");
        // The line break before the closing brace lets a command end in a comment. Input from
        // /dev/null matters because bash reads its commands from the same pipe: a command that
        // reads its input would otherwise swallow the printf line, and run() would wait until the
        // deadline.
        m_process.write((wrapped + QStringLiteral("printf '\\001%d\\001' \"$?\"\n")).toUtf8());
        QByteArray out;
        const QDeadlineTimer deadline(CommandTimeoutMs);
        for (;;) {
            out += m_process.readAllStandardOutput();
            m_errors += m_process.readAllStandardError();
            // For the output "hi\n" and status 0 the bytes are "hi\n", \001, "0", \001, six in
            // all. The search backwards from index 4 finds the first mark at 3, so the status is
            // the one byte at 4 and the output the three bytes before the mark.
            const qsizetype start = out.endsWith('\001') ? out.lastIndexOf('\001', out.size() - 2) : -1;
            if (start >= 0) {
                *status = out.mid(start + 1, out.size() - start - 2).toInt();
                *output = out.left(start);
                return true;
            }
            // Bash itself may have ended, as after an "exit" in a command. The output so far is
            // handed back for the failure message, and the status is left as the caller set it.
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
                *output = out;
                return false;
            }
            // Waits in slices of at most 100 ms, so the loop also collects standard error and
            // notices the end of bash or of the time while no output comes.
            m_process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 100)));
        }
    }

    QString errors() const { return QString::fromUtf8(m_errors); }

private:
    QProcess m_process;
    QByteArray m_errors;
};

// Finds the option with one dash or two, and with its value in the same argument or the next:
// "--listen", "-listen" and "--listen=x" all match "listen". "--listen-x" does not, since only "="
// may follow the name.
bool hasOption(const QStringList& args, const QString& name)
{
    for (const QString& arg : args) {
        for (const QString& dashes : {QStringLiteral("--"), QStringLiteral("-")}) {
            if (arg == dashes + name || arg.startsWith(dashes + name + QLatin1Char('=')))
                return true;
        }
    }
    return false;
}

// Runs the examples of a document in order, in a directory that stands for the checkout: its
// data folder is the storage directory, and its scripts/run records the options, with which the
// test starts the built program as scripts/run starts the release build (the listen address and
// the storage directory added unless given; the documents' port replaced by a free one).
class DocumentRun
{
public:
    explicit DocumentRun(const QString& name)
        : m_name(name)
    {
    }

    // Matters when run() returned early; after an orderly end m_server is already null.
    ~DocumentRun()
    {
        if (m_server != nullptr && m_server->isRunning())
            m_server->kill();
    }

    void run()
    {
        QFile file(QStringLiteral(CALYTE_SOURCE_DIR "/") + m_name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << m_name.toStdString();
        const QList<Block> blocks = blocksOf(QString::fromUtf8(file.readAll()));
        ASSERT_TRUE(writeStandIn());
        Shell shell(m_dir.path());
        ASSERT_TRUE(shell.isStarted());
        // The shell is local to run(), so the pointer is good only for the calls made from here.
        m_shell = &shell;

        // The empty string stands for a block without a language, such as an indented one.
        static const QStringList shellFences = {QString(), QStringLiteral("sh"), QStringLiteral("bash"),
                                                QStringLiteral("shell")};
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            const Block& block = blocks.at(i);
            // The step below takes an answer together with the block before it, so one met here
            // follows no block it could belong to.
            if (isAnswer(block)) {
                ADD_FAILURE() << where(block.line) << ": an answer without the command before it";
                continue;
            }
            // ++i consumes the answer even if the block is then skipped. Without that, the answer
            // to a block marked "not run:" would be reported as one without a command.
            const Block* answer = i + 1 < blocks.size() && isAnswer(blocks.at(i + 1)) ? &blocks.at(++i) : nullptr;
            if (!shellFences.contains(block.info) || block.mark.startsWith(QLatin1String("not run:")))
                continue;
            // An unknown mark is a failure and not a reason to skip, so a misspelt one cannot
            // quietly take an example out of the test.
            if (!block.mark.isEmpty() && block.mark != kStoppedMark) {
                ADD_FAILURE() << where(block.line) << ": unknown mark \"" << block.mark.toStdString() << "\"";
                continue;
            }
            // With no server running stopServer() succeeds at once, so the mark may also stand
            // before the first start.
            if (block.mark == kStoppedMark && !stopServer())
                return;
            if (!runBlock(block, answer))
                return;
        }
        // The result can be dropped here: a bad stop has already added its own failure.
        stopServer();
        // Without these two counts a document whose blocks are no longer recognised would pass
        // with nothing checked.
        EXPECT_GT(m_starts, 0) << m_name.toStdString() << ": no server start found";
        EXPECT_GT(m_curlCalls, 0) << m_name.toStdString() << ": no curl call found";
    }

private:
    std::string where(int line) const { return (m_name + QLatin1Char(':') + QString::number(line)).toStdString(); }

    bool writeStandIn() const
    {
        // The script writes its arguments and the CALYTE_ variables next to itself, each ended by
        // a NUL, so values with spaces or line breaks survive. "|| true" is needed because grep
        // ends with status 1 when no variable matches, which would count as a failed command. The
        // && chain keeps the order: the folder has to exist before the file is opened.
        QFile standIn(m_dir.filePath(QStringLiteral("scripts/run")));
        return QDir().mkpath(m_dir.filePath(QStringLiteral("scripts"))) && standIn.open(QIODevice::WriteOnly)
               && standIn.write("#!/bin/sh\n"
                                "printf '%s\\0' \"$@\" > \"$0.args\"\n"
                                "env -0 | grep -z '^CALYTE_' > \"$0.env\" || true\n")
                      > 0
               && standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // False when the document cannot go on.
    bool runBlock(const Block& block, const Block* answer)
    {
        // Matches scripts/run as a word of its own: "CALYTE_X=1 scripts/run --help" is a server
        // start, "scripts/run-tests" is not.
        static const QRegularExpression serverCommand(QStringLiteral("(^|\\s)scripts/run(\\s|$)"));
        for (const Command& command : commandsOf(block)) {
            QString text = command.text;
            if (m_port != 0)
                text.replace(kDocumentPort, QStringLiteral("127.0.0.1:%1").arg(m_port));
            QByteArray output;
            int status = -1;
            // Ends the whole run, since later commands need a bash that is free to take them. A
            // command that merely ends with another status than 0 is reported below and the next
            // one still runs.
            if (!m_shell->run(text, &output, &status)) {
                ADD_FAILURE() << where(command.line) << ": did not end in time: " << output.constData();
                return false;
            }
            if (status != 0) {
                ADD_FAILURE() << where(command.line) << ": ended with status " << status << ": "
                              << m_shell->errors().toStdString();
                continue;
            }
            // The command has already run at this point, but only as far as the recording script;
            // startServer() now starts the real program from those records.
            if (serverCommand.match(text).hasMatch()) {
                if (!startServer(command))
                    return false;
                continue;
            }
            // Other commands only have to end with status 0; their output is not compared.
            if (!text.startsWith(QLatin1String("curl ")))
                continue;
            ++m_curlCalls;
            if (answer == nullptr) {
                ADD_FAILURE() << where(command.line) << ": a curl call without its documented answer";
                continue;
            }
            // When a block holds several curl calls, each is compared with the same answer.
            for (const Mismatch& mismatch : compare(answerOf(*answer), output))
                ADD_FAILURE() << where(mismatch.line) << ": " << mismatch.text.toStdString() << "\n(the answer to "
                              << where(command.line) << ")";
        }
        return true;
    }

    // What the stand-in recorded, started as the next server once the one running has stopped.
    bool startServer(const Command& command)
    {
        QFile argsFile(m_dir.filePath(QStringLiteral("scripts/run.args")));
        QFile envFile(m_dir.filePath(QStringLiteral("scripts/run.env")));
        // Both records are removed after each start, so a missing one means that this command did
        // not reach the script, for example because it only printed the path.
        if (!argsFile.open(QIODevice::ReadOnly) || !envFile.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << where(command.line) << ": scripts/run was not run";
            return false;
        }
        // A NUL follows each argument, so "a\0b\0" splits into "a", "b" and an empty rest, which
        // removeLast() drops. Empty parts are not skipped here as they are for the settings,
        // because an empty argument in the middle is a real one.
        QStringList args = QString::fromUtf8(argsFile.readAll()).split(QLatin1Char('\0'));
        args.removeLast();
        const QStringList settings = QString::fromUtf8(envFile.readAll()).split(QLatin1Char('\0'), Qt::SkipEmptyParts);
        argsFile.remove();
        envFile.remove();
        // The earlier server has to be gone first: unless the commands name other directories,
        // both use the same data folder.
        if (!stopServer())
            return false;

        for (QString& arg : args) {
            if (arg.endsWith(kDocumentPort))
                arg.replace(kDocumentPort, QStringLiteral("127.0.0.1:0"));
        }
        if (!hasOption(args, QStringLiteral("listen")))
            args << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
        if (!hasOption(args, QStringLiteral("storage-dir")))
            args << QStringLiteral("--storage-dir") << m_dir.filePath(QStringLiteral("data"));
        m_server = std::make_unique<ServerProcess>(server_test::serverPath());
        m_server->setWorkingDirectory(m_dir.path());
        // Splits at the first "=" only: "CALYTE_A=b=c" sets CALYTE_A to "b=c".
        for (const QString& setting : settings)
            m_server->setEnvironmentValue(setting.section(QLatin1Char('='), 0, 0),
                                          setting.section(QLatin1Char('='), 1));
        // Counted before the outcome is known, so a command that only prints the help counts as a
        // start too.
        ++m_starts;
        m_serverLine = command.line;
        if (m_server->start(args))
            m_port = m_server->waitForListeningPort();
        if (m_port != 0)
            return true;
        // A command that ends by itself, as the help.
        if (m_server->waitForFinished() && !m_server->crashed() && m_server->exitCode() == 0) {
            // Dropped, so the next stopServer() finds nothing to stop.
            m_server.reset();
            return true;
        }
        ADD_FAILURE() << where(command.line) << ": the server did not start (" << args.join(' ').toStdString()
                      << "):\n"
                      << lastLines(m_server->output()).toStdString();
        return false;
    }

    // As Ctrl-C stops it: in order, with status 0.
    bool stopServer()
    {
        // No server to stop counts as success, so callers need not check first.
        if (m_server == nullptr)
            return true;
        m_server->sendSignal(SIGINT);
        const bool inOrder =
            m_server->waitForFinished(StopTimeoutMs) && !m_server->crashed() && m_server->exitCode() == 0;
        // Reported at the line of the command that started the server, since the stop itself may
        // come from a much later block or from the end of the document.
        if (!inOrder)
            ADD_FAILURE() << where(m_serverLine) << ": the server started here did not stop in order on SIGINT:\n"
                          << lastLines(m_server->output()).toStdString();
        // Reset after a bad stop as well, so m_port and m_server never name a server that has been
        // given up.
        m_server.reset();
        m_port = 0;
        return inOrder;
    }

    const QString m_name;
    test_support::TempDir m_dir;
    Shell* m_shell = nullptr;
    std::unique_ptr<ServerProcess> m_server;
    int m_serverLine = 0;
    // Other than 0 only while m_server is set; runBlock() takes 0 to mean that no address is to be
    // replaced.
    quint16 m_port = 0;
    int m_starts = 0;
    int m_curlCalls = 0;
};

// Each document from a fresh storage directory, as a new operator follows it.
TEST(DocumentExamplesTest, TheReadmeRunsAsWritten)
{
    // The run is a temporary, so a server it left behind is killed at the end of this statement.
    DocumentRun(QStringLiteral("README.md")).run();
}

TEST(DocumentExamplesTest, TheWebApiDocumentRunsAsWritten)
{
    DocumentRun(QStringLiteral("docs/web-api.md")).run();
}

TEST(DocumentExamplesTest, BlocksAreReadAsAMarkdownReaderShowsThem)
{
    // The numbers at the right are lines of the document, which the expectations below refer to.
    const QString markdown = QStringLiteral(
        "Text\n"                                  // 1
        "    not a block: it continues the text\n"
        "\n"
        "    curl -k \\\n"                        // 4
        "         https://127.0.0.1:7777/\n"
        "\n"
        "    # a comment\n"
        "    rm x\n"                              // 8
        "\n"
        "<!-- example not run: why -->\n"
        "\n"
        "```js\n"
        "let x;\n"                                // 13
        "```\n"
        "```\n"
        "HTTP/1.1 200 OK\n"                       // 16
        "Content-Type: application/json\n"
        "\n"
        "{}\n"                                    // 19
        "```\n");
    const QList<Block> blocks = blocksOf(markdown);
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks.at(0).line, 4);
    EXPECT_EQ(blocks.at(0).lines.size(), 5);
    EXPECT_TRUE(blocks.at(0).mark.isEmpty());
    const QList<Command> commands = commandsOf(blocks.at(0));
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands.at(0).line, 4);
    EXPECT_EQ(commands.at(0).text, QStringLiteral("curl -k https://127.0.0.1:7777/"));
    EXPECT_EQ(commands.at(1).line, 8);
    EXPECT_EQ(commands.at(1).text, QStringLiteral("rm x"));
    EXPECT_EQ(blocks.at(1).line, 13);
    EXPECT_EQ(blocks.at(1).info, QStringLiteral("js"));
    // The mark is the text of the HTML comment without its leading "example", and it reaches the
    // block across an empty line.
    EXPECT_EQ(blocks.at(1).mark, QStringLiteral("not run: why"));
    ASSERT_TRUE(isAnswer(blocks.at(2)));
    const DocumentedAnswer answer = answerOf(blocks.at(2));
    EXPECT_EQ(answer.statusLine, QStringLiteral("HTTP/1.1 200 OK"));
    ASSERT_EQ(answer.headers.size(), 1);
    EXPECT_EQ(answer.headers.at(0).line, 17);
    EXPECT_EQ(answer.bodyLine, 19);
    EXPECT_EQ(answer.body, QStringLiteral("{}"));
}

// A documented answer holds what it shows, "..." standing for what it leaves out; any difference
// is reported at the document's line.
TEST(DocumentExamplesTest, AnAnswerMatchesWhatItsDocumentShows)
{
    // The interim 100 answer comes first, as curl prints it; the comparison has to use the final
    // answer after it.
    const QByteArray curlOutput = "HTTP/1.1 100 Continue\r\n\r\n"
                                  "HTTP/1.1 200 OK\r\n"
                                  "Content-Type: application/json\r\n"
                                  "Set-Cookie: id=ab12;Path=/api/v1;\r\n"
                                  "\r\n"
                                  "{\"httpStatusCode\": 200, \"userId\": 1, \"rooms\": ["
                                  "{\"roomId\": 1, \"displayName\": \"Bob (Test User)\"}, "
                                  "{\"roomId\": 2, \"displayName\": \"Alice\"}]}";
    const QString status = QStringLiteral("HTTP/1.1 200 OK");
    const QString rooms = QStringLiteral("\"rooms\": [{\"roomId\": 1, ...}, {\"roomId\": 2, ...}]");
    struct Case
    {
        const char* name;
        QStringList lines;  // the block, from line 10
        int mismatchLine;   // 0: none
    };
    const QList<Case> cases = {
        {"as shown",
         {status, "content-type: application/json", "", "{", "\"httpStatusCode\": 200, \"userId\": 1,", rooms, "}"},
         0},
        {"status line only", {status}, 0},
        {"any header text", {status, "Set-Cookie: id=...;Path=/api/v1;"}, 0},
        {"any value, more members", {status, "", "{\"rooms\": ..., ...}"}, 0},
        {"more elements, any text", {status, "", "{\"rooms\": [{\"displayName\": \"Bob ...\", ...}, ...], ...}"}, 0},
        {"another status", {"HTTP/1.1 404 Not Found", "", "{...}"}, 10},
        {"another header value", {status, "Set-Cookie: id=ab12; Path=/api/v1"}, 11},
        {"a missing header", {status, "Content-Type: application/json", "Retry-After: 5"}, 12},
        {"another value", {status, "", "{\"userId\": 2, ...}"}, 12},
        {"another type", {status, "", "{\"userId\": \"1\", ...}"}, 12},
        {"a member not answered", {status, "", "{\"errorText\": ..., ...}"}, 12},
        {"a member answered but not shown", {status, "", "{\"httpStatusCode\": 200, \"userId\": 1}"}, 12},
        {"an element answered but not shown", {status, "", "{\"rooms\": [{\"roomId\": 1, ...}], ...}"}, 12},
        {"another text", {status, "", "{\"rooms\": [{\"displayName\": \"Bob\", ...}, ...], ...}"}, 12},
        {"a text body for JSON", {status, "", "Hello"}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Mismatch> mismatches = compare(answerOf(Block{10, c.lines, QString(), QString()}), curlOutput);
        if (c.mismatchLine == 0) {
            EXPECT_TRUE(mismatches.isEmpty()) << mismatches.value(0).text.toStdString();
        } else {
            ASSERT_FALSE(mismatches.isEmpty());
            // Only the first mismatch is checked; one difference may lead to more.
            EXPECT_EQ(mismatches.first().line, c.mismatchLine) << mismatches.first().text.toStdString();
        }
    }
    // A text body matches although the real one ends with a line break the document does not show.
    EXPECT_TRUE(compare(answerOf(Block{1, {status, "", "The figures"}, QString(), QString()}),
                        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nThe figures\n")
                    .isEmpty());
    // Output without any status line is a mismatch even if the document shows nothing but the
    // status.
    EXPECT_FALSE(compare(answerOf(Block{1, {status}, QString(), QString()}), "curl: (7) Failed to connect").isEmpty());
}

}  // namespace
