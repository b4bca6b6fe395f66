#include "ExecutionMonitorImpl.h"

#include "StackWalkerImpl.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <cstdlib>
#include <memory>
#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace execution_monitor_impl {

namespace {

// Walker's own two frames, onUnhandledException, the signal handler and the signal
// trampoline: the listing begins with the function that faulted.
constexpr int SkippedFrames = 5;
constexpr int CaptureDepth = 150;

bool isProcessMainThread()
{
#ifdef __linux__
    return ::syscall(SYS_gettid) == ::getpid();
#else
    return false;
#endif
}

QString currentThreadName()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object yet, the process's first thread is the main one.
    const bool isMain = app != nullptr ? QThread::currentThread() == app->thread()
                                       : isProcessMainThread();
    if (isMain)
        return QStringLiteral("Main Thread");
    return QThread::currentThread()->objectName();
}

}  // namespace

std::function<void(const QString&)> ExecutionMonitorImpl::m_crashReportCallbackFunction;

void ExecutionMonitorImpl::setCrashReportCallbackFunction(
    const std::function<void(const QString&)>& callback)
{
    std::function<void(const QString&)> copy = callback;
    m_crashReportCallbackFunction.swap(copy);
}

__attribute__((noinline)) void ExecutionMonitorImpl::onUnhandledException(const QString& cause,
                                                                          void* context)
{
    try {
        QString stack;
        {
            const std::unique_ptr<StackWalkerImpl> walker(StackWalkerImpl::createStackWalker(context));
            stack = walker->dumpStack(SkippedFrames, CaptureDepth);
        }
        const QString report =
            QStringLiteral("Unable to continue because of a hardware or system error:\n\n")
            + QLatin1Char('"') + cause + QStringLiteral("\"\n\n") + QStringLiteral("Thread: ")
            + currentThreadName() + QStringLiteral("\n\n") + QStringLiteral("Call stack:\n")
            + stack + QStringLiteral("\n\n")
            + QStringLiteral("Sorry, but this error is unrecoverable, application will be closed.");
        if (m_crashReportCallbackFunction)
            m_crashReportCallbackFunction(report);
        else
            qCritical() << report;
    } catch (...) {
    }
    std::abort();
}

}  // namespace execution_monitor_impl
