/*
 * Starts the crash helper as a child process, once per crash mode, and judges what it leaves
 * behind: exit status, report files, standard output and standard error. Each run gets a temporary
 * data directory of its own, so the reports found there come from that run alone. The report text
 * is matched as a whole against one pattern, from which the timestamp and the call stack are then
 * taken for closer checks.
 */
#include "TestUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The defaults describe a run that did not crash, so a helper that had to be killed also fails the
// checks for CrashExit and SIGABRT.
struct ChildRun
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QStringList reports;  // paths of the crash report files left behind
};

// Runs the helper to its end before reading anything, so the output and the report files are
// complete when they are collected.
ChildRun runHelper(const QString& mode, const QString& dataHome)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On Linux, Qt derives its writable data locations from this variable, which keeps the reports
    // out of the user's own data directory.
    env.insert("XDG_DATA_HOME", dataHome);
    // The sanitizer run time must leave the fatal signals to the crash guard.
    const QString signalsToProgram =
        "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:use_sigaltstack=0:"
        "allow_user_segv_handler=1";
    env.insert("ASAN_OPTIONS", signalsToProgram + ":detect_leaks=0");
    env.insert("UBSAN_OPTIONS", signalsToProgram);
    process.setProcessEnvironment(env);
    process.start(CRASH_HELPER_PATH, {mode});
    ChildRun run;
    // The helper's own waits for another thread last 10 seconds. The 30 seconds here leave it time
    // to give up and exit with code 3, so a crash that did not happen can be told from a hang.
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        // ADD_FAILURE is used because the ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        ADD_FAILURE() << "helper did not finish: " << mode.toStdString();
        return run;
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    // The search covers all subdirectories, so the tests do not depend on where below the data
    // directory crash_reports lies.
    QDirIterator it(dataHome, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("/crash_reports/"))
            run.reports.append(path);
    }
    return run;
}

// The cause goes in as a regular expression, while the thread name and platform are escaped and
// match literally. Group 1 is the timestamp and group 2 the call stack, so a cause with
// alternatives must use a non-capturing group, or it would shift these numbers.
QString reportPattern(const QString& cause, const QString& thread)
{
    // Line ends are part of the format: the head uses CR LF, the body plain LF. Since the stack
    // group excludes only CR, it can span many lines and ends before the blank line that precedes
    // the closing sentence.
    return "^Please, send this crash report to application manufacturer\\.\r\n\r\n"
           "Timestamp: ([^\r\n]+)\r\n"
           "Application: crash_helper\r\n"
           "Version: 1\\.2\\.3\r\n"
           "Platform: " + QRegularExpression::escape(QSysInfo::prettyProductName()) + "\r\n\r\n"
           "Unable to continue because of a hardware or system error:\n\n"
           "\"" + cause + "\"\n\n"
           "Thread: " + QRegularExpression::escape(thread) + "\n\n"
           "Call stack:\n"
           "([^\r]+)\n\n"
           "Sorry, but this error is unrecoverable, application will be closed\\.$";
}

}  // namespace

// Checks for every way of crashing that the process ends by SIGABRT, not by the original signal,
// and leaves exactly one report naming the cause, the thread and the function that faulted.
TEST(CrashReportTest, FatalSignalsLeaveAReportAndAbort)
{
    const QString segvMapped = "Signal SIGSEGV emited\\. Cause: address not mapped to object";
    // An overflow hits the main stack's unmapped gap or a thread stack's guard page.
    const QString segvOverflow =
        "Signal SIGSEGV emited\\. Cause: (?:address not mapped to object|invalid permissions for mapped object)";
    struct Case { const char* mode; QString cause; QString thread; QString firstFrame; };
    // The causes follow from what the helper does. Touching a mapping past the end of its file
    // gives BUS_ADRERR, and on x86 Linux the trap instruction is reported as ILL_ILLOPN, an
    // operand and not an opcode error. Both simulate modes name the same first frame, as the new
    // thread also faults in simulateCrashInCurrentThread; only the thread name differs.
    const Case cases[] = {
        {"segv", segvMapped, "Main Thread", "crash_helper::nullDereference()"},
        {"fpe", "Signal SIGFPE emited\\. Cause: integer divide by zero", "Main Thread",
         "crash_helper::integerDivideByZero()"},
        {"ill", "Signal SIGILL emited\\. Cause: illegal operand", "Main Thread",
         "crash_helper::illegalInstruction()"},
        {"bus", "Signal SIGBUS emited\\. Cause: non-existent physical address", "Main Thread",
         "crash_helper::busError()"},
        {"segv-thread", segvMapped, "CrashWorker", "crash_helper::nullDereference()"},
        {"overflow", segvOverflow, "Main Thread", "crash_helper::recurseForever(int)"},
        {"overflow-thread", segvOverflow, "CrashWorker", "crash_helper::recurseForever(int)"},
        {"simulate", segvMapped, "Main Thread", "ExecutionMonitor::simulateCrashInCurrentThread()"},
        {"simulate-new-thread", segvMapped, "ExecutionMonitorCrashSimulatorWorkerThread",
         "ExecutionMonitor::simulateCrashInCurrentThread()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        test_support::TempDir dataHome;
        const ChildRun run = runHelper(c.mode, dataHome.path());
        EXPECT_EQ(run.status, QProcess::CrashExit);
        // For a process ended by a signal, QProcess on Unix gives the signal's number as the exit
        // code.
        EXPECT_EQ(run.exitCode, SIGABRT);
        // Stops the test here when there is no report, because the lines below index the first
        // one.
        ASSERT_EQ(run.reports.size(), 1) << run.err.toStdString();
        EXPECT_TRUE(QRegularExpression("/crash-\\d\\d-\\d\\d-\\d{4}-\\d\\d-\\d\\d-\\d\\d\\.log$")
                        .match(run.reports[0]).hasMatch())
            << run.reports[0].toStdString();

        QFile file(run.reports[0]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch m =
            QRegularExpression(reportPattern(c.cause, c.thread)).match(content);
        ASSERT_TRUE(m.hasMatch()) << content.toStdString();
        EXPECT_TRUE(QDateTime::fromString(m.captured(1), Qt::TextDate).isValid())
            << m.captured(1).toStdString();
        const QStringList frames = m.captured(2).split('\n');
        // Frames of the signal handler or of the walker at the top of the list would fail here, so
        // they have to be skipped exactly.
        EXPECT_EQ(frames.first().toStdString(),
                  ("execution_monitor_crash_helper - " + c.firstFrame).toStdString())
            << "the listing begins with the function that faulted";
        // Matters for the overflow modes, whose recursion is far deeper than this: the listing has
        // to be cut.
        EXPECT_LE(frames.size(), 145);

        // The same report is a critical log line on standard error.
        EXPECT_TRUE(run.err.contains(" CRITICAL "));
        EXPECT_TRUE(run.err.contains("Unable to continue because of a hardware or system error:"));
        // The helper prints and flushes this line after the call returns, then sleeps for 10
        // seconds. Finding it shows that the caller was not held up until the crash; without the
        // flush, abort would lose the text.
        if (QString(c.mode) == "simulate-new-thread") {
            EXPECT_TRUE(run.out.contains("simulateCrashInNewThread returned"));
        }
    }
}

// The callback only adds the report file. Without it the process must still end by SIGABRT and log
// the cause and thread.
TEST(CrashReportTest, WithoutCallbackOnlyTheLogLineRemains)
{
    test_support::TempDir dataHome;
    const ChildRun run = runHelper("no-callback", dataHome.path());
    EXPECT_EQ(run.status, QProcess::CrashExit);
    EXPECT_EQ(run.exitCode, SIGABRT);
    EXPECT_TRUE(run.reports.isEmpty());
    // Logged as a quoted string, whose escapes the logger turns back into line breaks.
    EXPECT_TRUE(run.err.contains(
        " - \"Unable to continue because of a hardware or system error:\r\n\r\n"
        "\"Signal SIGSEGV emited. Cause: address not mapped to object\"\r\n\r\nThread: Main Thread"))
        << run.err.toStdString();
}

// The crash guard writes its report with no lock and no allocation: a crash while another
// thread holds the logger's lock for good, or inside the allocator (whose lock the crash would
// leave taken), still leaves the report and its log line, and ends the process.
TEST(CrashReportTest, AReportNeedsNeitherTheLoggersLockNorTheAllocator)
{
    // In the first mode a log receiver never returns, and in the second every later allocation of
    // the crashed thread waits for good. A report that needed either would hang until runHelper
    // kills the child, and the status would stay NormalExit.
    for (const char* mode : {"logger-held", "in-malloc"}) {
        SCOPED_TRACE(mode);
        test_support::TempDir dataHome;
        const ChildRun run = runHelper(mode, dataHome.path());
        EXPECT_EQ(run.status, QProcess::CrashExit);
        EXPECT_EQ(run.exitCode, SIGABRT);
        ASSERT_EQ(run.reports.size(), 1) << run.err.toStdString();

        QFile file(run.reports[0]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch m = QRegularExpression(
            reportPattern("Signal SIGSEGV emited\\. Cause: address not mapped to object", "Main Thread"))
                                              .match(content);
        ASSERT_TRUE(m.hasMatch()) << content.toStdString();
        const QStringList frames = m.captured(2).split('\n');
        EXPECT_EQ(frames.first(), "execution_monitor_crash_helper - crash_helper::nullDereference()");
        // The faulting function is called from within the allocation, so malloc must appear
        // further down the stack. Its position is left open, and only the end of the name is
        // compared, because the frames around it depend on how the allocator is hooked.
        if (QString(mode) == "in-malloc") {
            EXPECT_TRUE(std::any_of(frames.begin(), frames.end(),
                                    [](const QString& frame) { return frame.endsWith("malloc"); }))
                << content.toStdString();
        }

        EXPECT_TRUE(run.err.contains(" CRITICAL "));
        EXPECT_TRUE(run.err.contains("Unable to continue because of a hardware or system error:"));
        // Ties the announced path to the file really found on disk.
        EXPECT_TRUE(run.out.contains("Wrote new Crash Report by path:  \"" + run.reports[0].toUtf8() + "\""))
            << run.out.toStdString();
    }
}
