#pragma once

#include <QString>
#include <functional>

namespace execution_monitor_impl {

class ExecutionMonitorImpl
{
public:
    virtual ~ExecutionMonitorImpl() = default;

    static void setCrashReportCallbackFunction(
        const std::function<void(const QString&)>& callback);
    // Builds the crash report of the current thread, delivers it and aborts.
    [[noreturn]] static void onUnhandledException(const QString& cause, void* context);

protected:
    ExecutionMonitorImpl() = default;

private:
    static std::function<void(const QString&)> m_crashReportCallbackFunction;
};

}  // namespace execution_monitor_impl
