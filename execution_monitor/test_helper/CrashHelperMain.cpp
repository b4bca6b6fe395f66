// Crashes in the way its first argument names, under the crash guard, so the tests can check
// the crash report that is left behind. Exit code 3 means it did not crash.
#include "ApplicationLogger.h"
#include "CoreCrashReporter.h"
#include "ExecutionMonitor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace crash_helper {

volatile int neverDepth = -1;

__attribute__((noinline)) void nullDereference()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

__attribute__((noinline)) void integerDivideByZero()
{
    // Both operands unknown to the compiler, or it turns "1 / x" into a comparison.
    volatile int numerator = 7;
    volatile int zero = 0;
    volatile int result = numerator / zero;
    (void)result;
}

__attribute__((noinline)) void illegalInstruction()
{
    __builtin_trap();
}

__attribute__((noinline)) void busError()
{
    char path[] = "/tmp/crash_helper_bus_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return;
    unlink(path);
    // A mapping past the end of its (empty) file faults with SIGBUS when touched.
    auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    if (page == MAP_FAILED)
        return;
    const char value = page[0];
    (void)value;
}

__attribute__((noinline)) int recurseForever(int depth)
{
    volatile char frame[256];
    frame[0] = char(depth);
    if (depth == neverDepth)
        return 0;
    return recurseForever(depth + 1) + frame[0];
}

void stackOverflow()
{
    recurseForever(0);
}

void onThread(void (*crash)())
{
    QThread* thread = QThread::create([crash] { ExecutionMonitor::execute(crash); });
    thread->setObjectName(QStringLiteral("CrashWorker"));
    thread->start();
    thread->wait(QDeadlineTimer(10000));
}

}  // namespace crash_helper

int main(int argc, char** argv)
{
    // A crash on purpose needs no core dump.
    prctl(PR_SET_DUMPABLE, 0);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("crash_helper"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    const QString mode = argc > 1 ? QString::fromUtf8(argv[1]) : QString();

    ApplicationLogger::global()->setConfig(ApplicationLoggerConfig(
        true, false, LogSeverity::Debug, 0, 1, false, QString(), QString()));
    if (mode != QLatin1String("no-callback"))
        ExecutionMonitor::setCrashReportCallbackFunction(&CoreCrashReporter::onCrashReport);

    using namespace crash_helper;
    ExecutionMonitor::execute([&] {
        if (mode == QLatin1String("segv") || mode == QLatin1String("no-callback"))
            nullDereference();
        else if (mode == QLatin1String("fpe"))
            integerDivideByZero();
        else if (mode == QLatin1String("ill"))
            illegalInstruction();
        else if (mode == QLatin1String("bus"))
            busError();
        else if (mode == QLatin1String("overflow"))
            stackOverflow();
        else if (mode == QLatin1String("segv-thread"))
            onThread(&nullDereference);
        else if (mode == QLatin1String("overflow-thread"))
            onThread(&stackOverflow);
        else if (mode == QLatin1String("simulate"))
            ExecutionMonitor::simulateCrashInCurrentThread();
        else if (mode == QLatin1String("simulate-new-thread")) {
            ExecutionMonitor::simulateCrashInNewThread();
            std::fputs("simulateCrashInNewThread returned\n", stdout);
            std::fflush(stdout);
            QThread::sleep(10);
        }
    });
    return 3;
}
