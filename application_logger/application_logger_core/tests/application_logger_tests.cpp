/*
 * Drives the process-wide logger and its helpers and checks their visible effects: events kept by
 * the fixture, bytes on the standard streams, log files, crash reports and the in-memory tail. A
 * test typically sets a configuration, logs through handle or the Qt macros and compares the
 * result with a value worked out here. The logger outlives each test, so tests that write crash
 * reports remove them, and log files go into the fixture's temporary directory. Console output is
 * checked through StdStreamCapture, which is restored before its files are read.
 */
#include "CrashLog.h"
#include "CrashReportUtil.h"
#include "LogFileUtil.h"
#include "LogTail.h"
#include "LoggerFixture.h"
#include "LoggerTestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTime>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

using application_logger_impl::CrashReportUtil;
using application_logger_impl::LogFileUtil;
using application_logger_impl::LogTail;
using logger_tests::LoggerFixture;

namespace {

// A critical message in this category makes the logger write a crash report as well as a line.
Q_LOGGING_CATEGORY(crashCategory, "crash")

LogEvent eventWith(LogSeverity severity, const QString& message)
{
    // The signature shortens to Probe::emitIt, which the filter test relies on.
    return LogEvent(severity, "default", "f.cpp", "void probe::Probe::emitIt()", 1, 2, message,
                    QDateTime::currentMSecsSinceEpoch());
}

QString expectedCrashDir()
{
    // Built from the temporary directory instead of being asked of the logger, so a wrong folder
    // in the logger shows up as a difference.
    return logger_tests::dataHome() + "/" + QCoreApplication::applicationName() + "/crash_reports";
}

// Points standard output and standard error at files for as long as it lives.
class StdStreamCapture
{
public:
    explicit StdStreamCapture(const QString& dir)
        : m_outPath(dir + "/stdout.txt"), m_errPath(dir + "/stderr.txt")
    {
        // Text still buffered belongs to the original streams and must leave before the
        // descriptors change.
        std::fflush(stdout);
        std::fflush(stderr);
        // The duplicates keep the original streams reachable after descriptors 1 and 2 are
        // replaced.
        m_savedOut = ::dup(1);
        m_savedErr = ::dup(2);
        redirect(1, m_outPath);
        redirect(2, m_errPath);
    }
    ~StdStreamCapture() { restore(); }

    void restore()
    {
        // Makes a second call do nothing, so the destructor may follow an explicit restore.
        if (m_savedOut < 0)
            return;
        // Flushed while the descriptors still point at the files; later, buffered text would land
        // on the original streams and be missing from the capture.
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_savedOut, 1);
        ::dup2(m_savedErr, 2);
        ::close(m_savedOut);
        ::close(m_savedErr);
        m_savedOut = m_savedErr = -1;
    }
    // Complete only after restore, which flushes what stdio still holds.
    QByteArray out() const { return readAll(m_outPath); }
    QByteArray err() const { return readAll(m_errPath); }

private:
    static void redirect(int fd, const QString& path)
    {
        // Truncating lets captures that follow each other in one directory reuse the two file
        // names, each starting empty.
        const int file = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, fd);
        ::close(file);
    }
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString m_outPath;
    QString m_errPath;
    int m_savedOut = -1;
    int m_savedErr = -1;
};

// One log line per qInfo/qWarning, from a function whose signature the test knows. A negative
// index records the signature and lines; only the test's own thread does that, before the
// other threads start.
namespace line_probe {
// Written during the learning calls, before any thread starts, and read after the threads are
// joined, so plain variables are enough.
int infoLine = 0;
int warningLine = 0;
const char* signature = nullptr;

void emitLine(int thread, int index)
{
    const bool learn = index < 0;
    if (learn)
        signature = Q_FUNC_INFO;
    // Even threads log information, which goes to standard output, and odd ones warnings, which go
    // to standard error, so both streams are under load at once.
    if (thread % 2 == 0) {
        // The assignment and the log call must stay on adjacent lines, because __LINE__ + 1 stands
        // for the line of the call. Anything put between them makes the expected number wrong.
        if (learn)
            infoLine = __LINE__ + 1;
        qInfo() << "thread" << thread << "line" << index;
    } else {
        // The same adjacency rule holds for the warning.
        if (learn)
            warningLine = __LINE__ + 1;
        qWarning() << "thread" << thread << "line" << index;
    }
}
}  // namespace line_probe

}  // namespace

// Tries every pair of maximum and event severity. Smaller values are more severe, so an event is
// kept when its value is at most that of the maximum; with a maximum of Warning, Critical passes
// and Info does not.
TEST_F(LoggerFixture, SeverityAboveMaximumIsDropped)
{
    for (const LogSeverity max : LogSeverity::all()) {
        logger()->setConfig(config(max));
        for (const LogSeverity severity : LogSeverity::all()) {
            // Also discards what setConfig logged about the change, so the list holds the probe or
            // nothing.
            clearKept();
            logger()->handle(eventWith(severity, "probe"));
            const bool kept = keptMessages() == QStringList{"probe"};
            EXPECT_EQ(kept, severity.value() <= max.value())
                << "max " << max.name().toStdString() << ", event " << severity.name().toStdString();
        }
    }
}

TEST_F(LoggerFixture, FilterKeepsOnlyMatchingFunctions)
{
    // The filter is switched on but has no patterns, so no function matches and even critical
    // events are dropped.
    logger()->setConfig(config(LogSeverity::Debug, false, QString(), false, true, QString()));
    EXPECT_TRUE(keptMessages().isEmpty()) << "setConfig's own messages pass the empty filter";
    logger()->handle(eventWith(LogSeverity::Critical, "dropped"));
    qCritical() << "dropped too";
    EXPECT_TRUE(keptMessages().isEmpty());

    // The line starting with # is a comment in the filter text, leaving Probe::emit* as its one
    // pattern. It matches the short name of the signature in eventWith, but not this test's own
    // function, from which qInfo logs.
    logger()->setConfig(config(LogSeverity::Debug, false, QString(), false, true,
                               "# probes only\nProbe::emit*\n"));
    logger()->handle(eventWith(LogSeverity::Info, "kept"));
    qInfo() << "not a probe";
    EXPECT_EQ(keptMessages(), QStringList{"kept"});
}

// Walks through three calls: files switched on, the same configuration again, and files switched
// off. Each list is compared whole, so an extra, missing or reordered message fails the test. The
// messages come from inside setConfig, which therefore has to be able to log while it is applying
// a change.
TEST_F(LoggerFixture, SetConfigLogsItsChangesUnderItsOwnLock)
{
    const QString logDir = m_tempDir.path() + "/logs";
    clearKept();
    logger()->setConfig(config(LogSeverity::Info, true, logDir));
    EXPECT_EQ(keptMessages(),
              (QStringList{"Logs write to a log files are:  ENABLED",
                           "Current Logs directory:  \"" + logDir + "\"",
                           "Current Crash Reports directory:  \"" + expectedCrashDir() + "\""}));
    EXPECT_TRUE(QDir(logDir).exists());
    EXPECT_EQ(logger()->logDir().absolutePath(), logDir);
    EXPECT_EQ(logger()->crashReportsDir().absolutePath(), expectedCrashDir());

    // Cleared again so that only messages of the repeated call could appear.
    clearKept();
    logger()->setConfig(config(LogSeverity::Info, true, logDir));
    EXPECT_TRUE(keptMessages().isEmpty()) << "an equal configuration changes nothing";
    EXPECT_EQ(logger()->config(), config(LogSeverity::Info, true, logDir));

    // With files off there is no line for the logs directory, but the crash reports directory is
    // still announced, since reports do not depend on log files.
    logger()->setConfig(config(LogSeverity::Info));
    EXPECT_EQ(keptMessages(),
              (QStringList{"Logs write to a log files are:  DISABLED",
                           "Current Crash Reports directory:  \"" + expectedCrashDir() + "\""}));
}

// A directly connected receiver runs in the middle of the logging call, on the same thread. It
// reads the configuration and the tail and logs twice more; if the logger held a non-recursive
// lock while emitting, this test would hang instead of failing.
TEST_F(LoggerFixture, ReceiverMayUseTheLoggerOnTheLoggingThread)
{
    std::atomic<int> calls{0};
    bool inside = false;
    const auto connection = QObject::connect(
        logger(), &ApplicationLogger::logEvent, logger(),
        [&](const LogEvent&) {
            // The two events logged below reach this receiver again. The flag ends that recursion
            // at depth one, so calls counts just the outer event. A plain bool is enough because
            // everything happens on one thread.
            if (inside)
                return;
            inside = true;
            ++calls;
            EXPECT_FALSE(logger()->config().isNull());
            EXPECT_FALSE(logger()->logTail(-1).isEmpty());
            logger()->handle(eventWith(LogSeverity::Info, "from receiver"));
            qInfo() << "logged by receiver";
            inside = false;
        },
        Qt::DirectConnection);
    qInfo() << "outer";
    // The lambda refers to local variables of this test, while the logger lives on, so the
    // connection must end here.
    QObject::disconnect(connection);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(keptMessages().contains("from receiver"));
    EXPECT_TRUE(keptMessages().contains("outer"));
}

// The report must not depend on the maximum severity, while the two lines do. The crash line is
// critical and passes at Debug and Info; the line naming the new file is a debug line and passes
// at Debug only. At Fatal both are dropped, yet the file still appears.
TEST_F(LoggerFixture, CrashCategoryWritesReportEvenWhenLineIsDropped)
{
    struct Case { LogSeverity max; bool crashLineKept; bool wroteLineKept; };
    const Case cases[] = {
        {LogSeverity::Debug, true, true},
        {LogSeverity::Info, true, false},
        {LogSeverity::Fatal, false, false},
    };
    for (const Case& c : cases) {
        // Starting from an empty folder makes the single file found below the one this case wrote.
        logger()->removeAllCrashReportFiles();
        ASSERT_TRUE(logger()->crashReportFilesListedByTime().isEmpty());
        logger()->setConfig(config(c.max));
        clearKept();
        // Without noquote the stream would escape the newline and the quotes, and the report would
        // not hold the raw text.
        qCCritical(crashCategory).noquote() << "first line\nsecond \"line\"";

        const QList<QFileInfo> files = logger()->crashReportFilesListedByTime();
        ASSERT_EQ(files.size(), 1);
        QFile file(files.first().absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        const QString header = "Please, send this crash report to application manufacturer.\r\n\r\n"
                               "Timestamp: ";
        // The time itself varies, so the check stops at its label and resumes with the next header
        // line.
        EXPECT_TRUE(content.startsWith(header)) << content.toStdString();
        EXPECT_TRUE(content.contains("\r\nApplication: " + QCoreApplication::applicationName()
                                     + "\r\nVersion: " + QCoreApplication::applicationVersion()
                                     + "\r\nPlatform: " + QSysInfo::prettyProductName()
                                     + "\r\n\r\nfirst line\nsecond \"line\""));
        EXPECT_TRUE(content.endsWith("\r\n\r\nfirst line\nsecond \"line\""));

        const QStringList kept = keptMessages();
        EXPECT_EQ(kept.contains("first line\nsecond \"line\""), c.crashLineKept);
        EXPECT_EQ(kept.contains("Wrote new Crash Report by path:  \""
                                + files.first().absoluteFilePath() + "\""),
                  c.wroteLineKept);
    }
    logger()->removeAllCrashReportFiles();
}

// What CrashLog writes from a signal handler is what the logger writes for the same message:
// the report file, its debug line and the critical line, on the console and in the log file,
// kept or dropped by severity and filter alike.
TEST_F(LoggerFixture, SignalSafeLinesAndReportsAreTheLoggersOwn)
{
    // For each setting and text, the same message is written twice, first through the Qt macro and
    // then through CrashLog. Every output must then consist of two halves that are equal once
    // times and file names are masked.
    const QString logDir = m_tempDir.path() + "/logs";
    struct Setting { const char* name; LogSeverity max; bool filterOn; const char* filter; };
    // The third column switches the filter on. GoogleTest builds the class name from the test's
    // name, so the pattern with SignalSafeLinesAndReports matches the signature of this very
    // function.
    const Setting settings[] = {
        {"all", LogSeverity::Debug, false, ""},
        {"no debug", LogSeverity::Info, false, ""},
        {"fatal only", LogSeverity::Fatal, false, ""},
        {"filter keeps this test", LogSeverity::Debug, true, "*SignalSafeLinesAndReports*"},
        {"filter keeps none", LogSeverity::Debug, true, "Nothing*"},
    };
    // Between them the texts hold line breaks, quotes, literal backslash sequences, both markers,
    // non-ASCII letters and control characters, the places where quoting and unescaping could
    // differ between the two writers.
    const QStringList texts = {"plain", "two\nlines \"quoted\" \\n \\\"",
                               QString::fromUtf8("[pre]x[/pre] Gr\u00fc\u00dfe \x01\t")};
    // The two writes differ only in their times and the report's name.
    const auto normalized = [](QByteArray bytes) {
        QString text = QString::fromUtf8(bytes);
        // Each mask follows the exact shape of its field, so a wrongly formatted time or name
        // stays unmasked in one half and shows up as a difference.
        text.replace(QRegularExpression("\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d (DEBUG|CRITICAL) "), "TIME \\1 ");
        text.replace(QRegularExpression("crash-\\d\\d-\\d\\d-\\d{4}-\\d\\d-\\d\\d-\\d\\d\\.log"), "crash-NAME.log");
        text.replace(QRegularExpression("Timestamp: [^\r]*"), "Timestamp: TIME");
        return text;
    };
    // Splitting in the middle works because the masked fields normally take the same number of
    // bytes in both writes. An odd total already proves that the writers differ. Empty output
    // passes here, which is right for settings that drop the line; whether a line was due is
    // checked separately.
    const auto expectTwoEqualHalves = [&](const QByteArray& bytes, const char* what) {
        ASSERT_EQ(bytes.size() % 2, 0) << what << ": " << bytes.toStdString();
        EXPECT_EQ(normalized(bytes.left(bytes.size() / 2)), normalized(bytes.mid(bytes.size() / 2)))
            << what;
    };
    for (const Setting& s : settings) {
        for (const QString& text : texts) {
            for (const bool report : {true, false}) {
                SCOPED_TRACE(std::string(s.name) + " / " + text.toStdString() + (report ? " / report" : " / quoted"));
                // Configured, and the first line logged, before the capture starts, so their
                // console output stays out of the comparison.
                logger()->setConfig(config(s.max, true, logDir, true, s.filterOn, s.filter));
                // Reports left by the previous round would spoil the count below.
                logger()->removeAllCrashReportFiles();
                qInfo() << "a line, so that a log file is open";
                // Reads the last file in ascending order of modification time. Without a file the
                // empty name fails to open and the result is empty, so the size before is 0 and
                // the comparison still works.
                const auto newestLogFile = [&] {
                    const QList<QFileInfo> files =
                        LogFileUtil::logFilesSortedByModificationTimeAsc(config(s.max, true, logDir));
                    QFile file(files.isEmpty() ? QString() : files.last().absoluteFilePath());
                    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                };
                // The file also holds earlier lines; only the bytes from this offset on belong to
                // the two writes.
                const qsizetype logSizeBefore = newestLogFile().size();

                StdStreamCapture capture(m_tempDir.path());
                if (report) {
                    // The site must give the same function and line as the macro call, so that
                    // call has to stay on the very next line. Even a comment put between them
                    // would shift the number and make the halves differ.
                    const CrashLog::Site site("crash", Q_FUNC_INFO, __LINE__ + 1);
                    qCCritical(crashCategory).noquote() << text;
                    CrashLog::writeCrashReport(site, text.toUtf8());
                } else {
                    // Here too the macro call must directly follow. Without noquote it writes the
                    // text in quoted form, which writeQuotedCritical has to reproduce.
                    const CrashLog::Site site("default", Q_FUNC_INFO, __LINE__ + 1);
                    qCritical() << text;
                    CrashLog::writeQuotedCritical(site, text.toUtf8());
                }
                // Restored before the checks so that the files are complete and failure messages
                // reach the real console.
                capture.restore();

                expectTwoEqualHalves(capture.out(), "standard output");
                expectTwoEqualHalves(capture.err(), "standard error");
                expectTwoEqualHalves(newestLogFile().mid(logSizeBefore), "log file");
                // Fatal has a smaller value than Critical, so that maximum drops the line, as does
                // the filter that matches nothing.
                const bool criticalKept = s.max.value() >= LogSeverity::Critical && QString(s.name) != "filter keeps none";
                EXPECT_EQ(capture.err().contains(" CRITICAL "), criticalKept);
                // The debug line announcing a report needs a report, a maximum of Debug and a
                // filter that lets it through. The pattern for this test does not match it, so it
                // is expected under the first setting alone.
                EXPECT_EQ(capture.out().contains(" DEBUG "), report && QString(s.name) == "all");

                const QList<QFileInfo> reports = logger()->crashReportFilesListedByTime();
                // A quoted critical line outside the crash category must leave no report behind.
                if (!report) {
                    EXPECT_TRUE(reports.isEmpty());
                    continue;
                }
                QByteArray all;
                for (const QFileInfo& file : reports) {
                    QFile f(file.absoluteFilePath());
                    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                    all += f.readAll();
                }
                // Both in one file when they came within one second, otherwise one file each.
                if (reports.size() == 1) {
                    // This separator stands between two reports in one file and must go before
                    // halving. With two reports of 300 bytes the file has 604; (604 - 4) / 2 gives
                    // 300, where the four separator bytes are checked and cut out.
                    const QByteArray separator = "\r\n\r\n";
                    ASSERT_EQ((all.size() - separator.size()) % 2, 0);
                    const qsizetype half = (all.size() - separator.size()) / 2;
                    EXPECT_EQ(all.mid(half, separator.size()), separator);
                    all.remove(half, separator.size());
                } else {
                    EXPECT_EQ(reports.size(), 2);
                }
                expectTwoEqualHalves(all, "report files");
                // A report keeps the text as it was passed in, including markers and backslash
                // sequences.
                EXPECT_TRUE(all.endsWith(text.toUtf8()));
            }
        }
    }
    // The crash folder lies in the data directory shared by the whole process, not in this test's
    // own one, so it is emptied for later tests.
    logger()->removeAllCrashReportFiles();
}

// Eight threads log at once and every line is then parsed back. A torn or mixed line fails to
// match the pattern, a repeated one is caught by its key, and a lost one by the final count.
TEST_F(LoggerFixture, LinesFromManyThreadsComeOutWholeOnConsoleAndInFile)
{
    const QString logDir = m_tempDir.path() + "/logs";
    logger()->setConfig(config(LogSeverity::Debug, true, logDir, true));
    line_probe::emitLine(0, -1);  // learn the probe's signature and lines
    line_probe::emitLine(1, -1);
    const QString name = logger_tests::expectedShortName(line_probe::signature);

    constexpr int Threads = 8;
    constexpr int Lines = 250;
    // Starts after the learning calls, so their lines are in the log file but not in the captured
    // streams.
    StdStreamCapture capture(m_tempDir.path());
    const QTime start = QTime::currentTime();
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < Lines; ++i)
                line_probe::emitLine(t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    // All threads have been joined by now, so nothing can be written past the end of the capture.
    capture.restore();
    logger()->setConfig(config(LogSeverity::Debug));

    const QRegularExpression lineForm(
        QString("^(\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d) (INFO|WARNING) %1:(\\d+) - thread (\\d) line (\\d+)$")
            .arg(QRegularExpression::escape(name)));
    // Parses every line of a stream; each thread's lines must all be there, once.
    const auto check = [&](const QByteArray& bytes, const QSet<QString>& severities,
                           const char* what) {
        ASSERT_TRUE(bytes.endsWith("\r\n")) << what;
        // The text ends with a newline, so the split leaves an empty last element, which is
        // dropped. The carriage return stays on each line and is checked in the loop.
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast();
        QSet<QString> seen;
        for (const QByteArray& raw : lines) {
            ASSERT_TRUE(raw.endsWith('\r')) << what << ": " << raw.toStdString();
            const QString line = QString::fromUtf8(raw.left(raw.size() - 1));
            const QRegularExpressionMatch m = lineForm.match(line);
            // Lines from setConfig and the two learning calls, with index -1, also reach the log
            // file but are not part of the count.
            if (line.contains("setConfig") || line.contains("line -1"))
                continue;
            ASSERT_TRUE(m.hasMatch()) << what << ": " << line.toStdString();
            ASSERT_TRUE(severities.contains(m.captured(2))) << what << ": " << line.toStdString();
            const int thread = m.captured(4).toInt();
            // Compares with the source line learned before the threads started, so a line carrying
            // another call's context is noticed.
            EXPECT_EQ(m.captured(3).toInt(),
                      thread % 2 == 0 ? line_probe::infoLine : line_probe::warningLine);
            EXPECT_EQ(m.captured(2), thread % 2 == 0 ? "INFO" : "WARNING");
            const QTime time = QTime::fromString(m.captured(1), "hh:mm:ss:zzz");
            ASSERT_TRUE(time.isValid()) << line.toStdString();
            EXPECT_LE(std::abs(start.msecsTo(time)), 60000) << line.toStdString();
            // Thread and index identify a line: thread 3, index 17 has the key "3/17".
            EXPECT_FALSE(seen.contains(m.captured(4) + "/" + m.captured(5))) << line.toStdString();
            seen.insert(m.captured(4) + "/" + m.captured(5));
        }
        // Four of the eight threads use each severity, so a console stream must hold 4 * 250 =
        // 1000 different lines and the log file, with both severities, 2000.
        int expected = 0;
        for (int t = 0; t < Threads; ++t)
            if (severities.contains(t % 2 == 0 ? "INFO" : "WARNING"))
                expected += Lines;
        EXPECT_EQ(seen.size(), expected) << what;
    };
    check(capture.out(), {"INFO"}, "stdout");
    check(capture.err(), {"WARNING"}, "stderr");

    const QList<QFileInfo> files = LogFileUtil::logFilesSortedByModificationTimeAsc(
        config(LogSeverity::Debug, true, logDir));
    // The configuration keeps the default maxSize of 0, and all lines are expected in a single
    // file.
    ASSERT_EQ(files.size(), 1);
    QFile file(files.first().absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    check(file.readAll(), {"INFO", "WARNING"}, "log file");
}

// Writes enough to fill several files and checks where each was closed, which ones were deleted
// and that an unrelated file in the same folder survives.
TEST_F(LoggerFixture, LogFilesRotateAtMaximumSizeAndKeepTheCount)
{
    const QString logDir = m_tempDir.path() + "/rotating";
    const qint64 maxSize = 1048576;
    logger()->setConfig(config(LogSeverity::Debug, true, logDir, false, false, QString(), maxSize, 3));
    QFile foreign(logDir + "/other-program.log");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not ours");
    foreign.close();
    {
        // Backdated after the content is written, since writing would set a new modification time.
        // At 30 days old, this file would be the first to go if files were deleted by age alone.
        QFile old(foreign.fileName());
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-30),
                                    QFileDevice::FileModificationTime));
    }

    // 20 lines of 200,000 bytes: six fit in a file before it passes 1 MiB.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 20; ++i) {
        // Two files opened within the same millisecond would share a name.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Bounds the wait at 100 ms, so a clock that does not move cannot hang the test.
        QDeadlineTimer deadline(100);
        while (QDateTime::currentMSecsSinceEpoch() == now && !deadline.hasExpired()) {
        }
        qInfo().noquote() << QString("%1:").arg(i, 2, 10, QChar('0')) + QString(200000, 'x');
    }
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const QList<QFileInfo> files = logger()->logFilesListedByTime();
    ASSERT_EQ(files.size(), 3);
    QList<int> indexes;
    for (int f = 0; f < files.size(); ++f) {
        QDateTime opened = QDateTime::fromString(files[f].completeBaseName(),
                                                 "yyyy-MM-dd-hh-mm-ss-zzz");
        ASSERT_TRUE(opened.isValid()) << files[f].fileName().toStdString();
        // The name holds the opening time in UTC, but parsing took it as local time. This changes
        // the label and not the digits, so the result can be compared with before and after.
        opened.setTimeSpec(Qt::UTC);
        EXPECT_GE(opened.toMSecsSinceEpoch(), before);
        EXPECT_LE(opened.toMSecsSinceEpoch(), after);

        QFile file(files[f].absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QList<QByteArray> lines = bytes.split('\n');
        ASSERT_TRUE(lines.last().isEmpty());
        lines.removeLast();
        for (const QByteArray& line : lines) {
            // The message begins three characters after the start of " - ", with its two-digit
            // index. Shorter lines, such as those from setConfig, are skipped by the size test.
            const int at = line.indexOf(" - ");
            if (line.size() > 100000)
                indexes.append(line.mid(at + 3, 2).toInt());
        }
        // The newest file may still be below the limit, so it is exempt. For the others, six lines
        // make about 1,200,000 bytes, above 1,048,576, and without the last one about 1,000,000
        // remain. The extra 1 stands for the newline that the split removed.
        if (f + 1 < files.size()) {
            EXPECT_GT(bytes.size(), maxSize) << "closed only after passing the maximum";
            EXPECT_LE(bytes.size() - lines.last().size() - 1, maxSize)
                << "the line that crossed the limit is the last one";
        }
    }
    // The lines fall into files as 0 to 5, 6 to 11, 12 to 17 and 18 to 19. With a count of three
    // the first file is deleted, so the indexes start at 6.
    QList<int> expected;
    for (int i = 6; i < 20; ++i)
        expected.append(i);
    EXPECT_EQ(indexes, expected) << "the oldest file went, the newest three stayed";
    EXPECT_TRUE(QFile::exists(foreign.fileName())) << "other programs' files are never deleted";
}

TEST(LogTailTest, KeepsNewestLinesWithinOneMebibyte)
{
    LogTail tail;
    QByteArray expected;
    // Each line has 100,002 bytes. Ten take 1,000,020 and fit into 1,048,576, while eleven would
    // take 1,100,022, so the lines from index 20 on remain.
    for (int i = 0; i < 30; ++i) {
        const QByteArray line = QByteArray(100000, char('a' + i % 26)) + "\r\n";
        tail.append(line);
        if (i >= 20)
            expected.append(line);
    }
    EXPECT_EQ(tail.join(), expected);

    // A line of exactly the limit is kept, but pushes out everything before it.
    const QByteArray exact(1048576, 'z');
    tail.append(exact);
    EXPECT_EQ(tail.join(), exact);
    // One byte more exceeds the limit, and since lines leave whole, the entire large line goes.
    tail.append("x");
    EXPECT_EQ(tail.join(), "x");
    tail.append(QByteArray(1048577, 'y'));
    EXPECT_TRUE(tail.join().isEmpty()) << "a line longer than the limit leaves the tail empty";
}

TEST_F(LoggerFixture, LogTailReturnsTheOldestRetainedBytes)
{
    // Each line is a little over 100,000 bytes, so ten fit. Of the fifteen, 05 to 14 remain, and
    // anything logged by earlier tests has been pushed out.
    for (int i = 0; i < 15; ++i)
        qInfo().noquote() << QString("line%1:").arg(i, 2, 10, QChar('0')) + QString(100000, 'x');
    const QString all = logger()->logTail(-1);
    EXPECT_LE(all.toUtf8().size(), 1048576);
    EXPECT_TRUE(all.section("\r\n", 0, 0).contains(" - line05:")) << all.left(80).toStdString();
    EXPECT_TRUE(all.endsWith(QString(100000, 'x') + "\r\n"));
    // A positive size is taken from the front, where the oldest retained line begins. A size
    // beyond the text gives all of it, and zero gives nothing.
    EXPECT_EQ(logger()->logTail(10), all.left(10));
    EXPECT_EQ(logger()->logTail(all.size() + 5), all);
    EXPECT_EQ(logger()->logTail(0), QString());
}
