#include "ExecutionMonitorImpl.h"

#include "CrashLog.h"
#include "SignalSafeBuffer.h"
#include "StackWalkerImpl.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace execution_monitor_impl {

namespace {

// Walker's own two frames, onUnhandledException, the signal handler and the signal
// trampoline: the listing begins with the function that faulted.
constexpr int SkippedFrames = 5;
constexpr int CaptureDepth = 150;

const char ClosingSentence[] = "Sorry, but this error is unrecoverable, application will be closed.";

// Where the report is written without a callback.
const CrashLog::Site NoCallbackSite(
    "default", "static void execution_monitor_impl::ExecutionMonitorImpl::onUnhandledException(const char *, void *)",
    __LINE__);

// In .bss, so it costs no memory until a crash writes it; 145 frames fit many times over.
char ReportBuffer[1024 * 1024];
// The thread writing the report: a second crash elsewhere waits for the abort that follows.
std::atomic<long> ReportingThread{0};

// Plain data: read by the handler without any initialisation of its own.
struct ThreadName
{
    bool prepared;
    std::size_t size;
    char text[512];
};
thread_local ThreadName CurrentThreadName;

long currentThreadId()
{
    return ::syscall(SYS_gettid);
}

bool isProcessMainThread()
{
    return currentThreadId() == ::getpid();
}

void appendThreadName(SignalSafeBuffer* out)
{
    const ThreadName& name = CurrentThreadName;
    if (name.prepared) {
        out->append(name.text, name.size);
    } else if (isProcessMainThread()) {
        out->append("Main Thread");
    } else {
        // A thread that never ran under the guard: the name the system knows, which a QThread
        // sets from its object name (cut to 15 bytes) as it starts.
        char system[17] = {};
        if (::prctl(PR_GET_NAME, system, 0, 0, 0) == 0)
            out->append(system);
    }
}

}  // namespace

ExecutionMonitorImpl::CrashReportCallback ExecutionMonitorImpl::m_crashReportCallbackFunction;

void ExecutionMonitorImpl::setCrashReportCallbackFunction(const CrashReportCallback& callback)
{
    CrashReportCallback copy = callback;
    m_crashReportCallbackFunction.swap(copy);
}

void ExecutionMonitorImpl::prepareCurrentThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object yet, the process's first thread is the main one.
    const bool isMain = app != nullptr ? QThread::currentThread() == app->thread()
                                       : isProcessMainThread();
    const QByteArray text = isMain ? QByteArrayLiteral("Main Thread")
                                   : QThread::currentThread()->objectName().toUtf8();
    ThreadName& name = CurrentThreadName;
    std::size_t size = std::min(std::size_t(text.size()), sizeof name.text);
    // A name cut short ends on a whole character.
    while (size < std::size_t(text.size()) && size > 0 && (text[qsizetype(size)] & 0xc0) == 0x80)
        --size;
    name.prepared = false;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(name.text, text.constData(), size);
    name.size = size;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    name.prepared = true;
}

// Not instrumented: before a call that does not return, the address sanitizer asks the
// system about the thread's stack, which allocates.
__attribute__((noinline, no_sanitize("address"))) void ExecutionMonitorImpl::onUnhandledException(
    const char* cause, void* context)
{
    const long self = currentThreadId();
    long reporting = 0;
    if (!ReportingThread.compare_exchange_strong(reporting, self)) {
        // A fault inside this very report ends the process at once.
        if (reporting != self) {
            for (int i = 0; i < 3000; ++i) {
                const timespec pause{0, 10 * 1000 * 1000};
                ::nanosleep(&pause, nullptr);
            }
        }
        std::abort();
    }

    // The closing sentence always fits, however long the stack.
    const std::size_t tail = 2 + sizeof ClosingSentence;
    SignalSafeBuffer report(ReportBuffer, sizeof ReportBuffer - tail);
    report.append("Unable to continue because of a hardware or system error:\n\n");
    report.append('"');
    report.append(cause);
    report.append("\"\n\n");
    report.append("Thread: ");
    appendThreadName(&report);
    report.append("\n\n");
    report.append("Call stack:\n");
    StackWalkerImpl::signalSafeStackWalker(context).writeStack(SkippedFrames, CaptureDepth, &report);
    report.addCapacity(tail);
    report.append("\n\n");
    report.append(ClosingSentence);

    const QByteArrayView text(report.data(), qsizetype(report.size()));
    if (m_crashReportCallbackFunction)
        m_crashReportCallbackFunction(text);
    else
        CrashLog::writeQuotedCritical(NoCallbackSite, text);
    std::abort();
}

}  // namespace execution_monitor_impl
