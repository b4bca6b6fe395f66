// Crashes in the way its first argument names, under the crash guard, so the tests can check
// the crash report that is left behind. Exit code 3 means it did not crash.
#include "ApplicationLogger.h"
#include "CoreCrashReporter.h"
#include "ExecutionMonitor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace crash_helper {

volatile int neverDepth = -1;

void waitForever()
{
    for (;;) {
        const timespec second{1, 0};
        nanosleep(&second, nullptr);
    }
}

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

// Crashes while another thread holds the logger's lock, and keeps holding it.
void crashWhileTheLoggerIsHeld()
{
    static QSemaphore held;
    QObject::connect(ApplicationLogger::global(), &ApplicationLogger::logEvent, [](const LogEvent& event) {
        if (event.message() != QLatin1String("holding the logger"))
            return;
        held.release();
        waitForever();  // receivers run under the logger's lock
    });
    std::thread([] { qInfo().noquote() << "holding the logger"; }).detach();
    if (held.tryAcquire(1, 10000))
        nullDereference();
}

void onThread(void (*crash)())
{
    QThread* thread = QThread::create([crash] { ExecutionMonitor::execute(crash); });
    thread->setObjectName(QStringLiteral("CrashWorker"));
    thread->start();
    thread->wait(QDeadlineTimer(10000));
}

// The next allocation of a thread that arms this faults inside the allocator; every later
// allocation or release of that thread then waits for good, as it would on the heap's lock,
// which the crash left taken.
thread_local bool crashInAllocator = false;
thread_local bool allocatorLockTaken = false;

void onAllocatorCall()
{
    if (allocatorLockTaken)
        waitForever();
    if (crashInAllocator) {
        crashInAllocator = false;
        allocatorLockTaken = true;
        nullDereference();
    }
}

void crashInsideMalloc()
{
    crashInAllocator = true;
    void* volatile block = std::malloc(64);
    std::free(block);
}

}  // namespace crash_helper

#ifdef CRASH_HELPER_SANITIZER_ALLOCATOR
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace crash_helper {
void installAllocatorHooks()
{
    __sanitizer_install_malloc_and_free_hooks([](const volatile void*, size_t) { onAllocatorCall(); },
                                              [](const volatile void*) { onAllocatorCall(); });
}
}  // namespace crash_helper
#else
// The C library's allocator, reached through the process's own malloc and free.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void __libc_free(void* block);

extern "C" void* malloc(size_t size) noexcept
{
    crash_helper::onAllocatorCall();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    crash_helper::onAllocatorCall();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) noexcept
{
    crash_helper::onAllocatorCall();
    return __libc_realloc(block, size);
}

extern "C" void free(void* block) noexcept
{
    crash_helper::onAllocatorCall();
    __libc_free(block);
}

namespace crash_helper {
void installAllocatorHooks() {}
}  // namespace crash_helper
#endif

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
        else if (mode == QLatin1String("logger-held"))
            crashWhileTheLoggerIsHeld();
        else if (mode == QLatin1String("in-malloc")) {
            installAllocatorHooks();
            crashInsideMalloc();
        } else if (mode == QLatin1String("simulate"))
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
