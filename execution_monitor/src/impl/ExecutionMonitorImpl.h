#pragma once

#include <QByteArrayView>
#include <functional>

namespace execution_monitor_impl {

class ExecutionMonitorImpl
{
public:
    // Receives the report in UTF-8, inside the fatal-signal handler.
    using CrashReportCallback = std::function<void(QByteArrayView report)>;

    virtual ~ExecutionMonitorImpl() = default;

    static void setCrashReportCallbackFunction(const CrashReportCallback& callback);
    // Records the name a crash report gives the calling thread: "Main Thread" on the
    // application's thread, otherwise the QThread's object name.
    static void prepareCurrentThread();
    // Signal-safe: builds the crash report of the current thread, delivers it and aborts.
    [[noreturn]] static void onUnhandledException(const char* cause, void* context);

protected:
    ExecutionMonitorImpl() = default;

private:
    static CrashReportCallback m_crashReportCallbackFunction;
};

}  // namespace execution_monitor_impl
