#pragma once

#include <QByteArrayView>
#include <functional>
#include <memory>

namespace execution_monitor_impl {
class ExecutionMonitorImplUnix;
}

// The crash guard of a thread. execute() runs work so that an escaping exception is logged
// instead of ending the process, and a fatal signal becomes a crash report before the abort.
class ExecutionMonitor
{
public:
    ~ExecutionMonitor();

    // 0 when the function returned, 1 when it threw.
    static int execute(const std::function<void()>& function);
    static ExecutionMonitor* instanceForCurrentThread();
    // Set once by main before other threads start; receives every crash report text, in
    // UTF-8, inside the fatal-signal handler: it may only make async-signal-safe calls.
    static void setCrashReportCallbackFunction(
        const std::function<void(QByteArrayView report)>& callback);
    static void simulateCrashInCurrentThread();
    // Returns at once; the new thread then crashes.
    static void simulateCrashInNewThread();

private:
    ExecutionMonitor();

    std::unique_ptr<execution_monitor_impl::ExecutionMonitorImplUnix> m_impl;
};
