#include "ExecutionMonitor.h"

#include "ExecutionMonitorImplUnix.h"

#include <QDebug>
#include <QString>
#include <QThread>
#include <QThreadStorage>
#include <exception>

namespace {

class ExecutionMonitorCrashSimulatorWorkerThread : public QThread
{
protected:
    void run() override
    {
        ExecutionMonitor::execute([] { ExecutionMonitor::simulateCrashInCurrentThread(); });
    }
};

struct CrashSimulationRecord
{
    qint64 first;
    qint64 second;
    qint64 third;  // at offset 16
};

}  // namespace

ExecutionMonitor::ExecutionMonitor()
    : m_impl(std::make_unique<execution_monitor_impl::ExecutionMonitorImplUnix>())
{
}

ExecutionMonitor::~ExecutionMonitor() = default;

int ExecutionMonitor::execute(const std::function<void()>& function)
{
    instanceForCurrentThread();
    // The thread's name may have changed since it began.
    execution_monitor_impl::ExecutionMonitorImpl::prepareCurrentThread();
    try {
        function();
        return 0;
    } catch (const std::exception& e) {
        qCritical() << "std::exception: " << e.what();
    } catch (...) {
        qCritical() << "Unexpected exception";
    }
    return 1;
}

ExecutionMonitor* ExecutionMonitor::instanceForCurrentThread()
{
    static QThreadStorage<ExecutionMonitor*> storage;
    if (!storage.hasLocalData())
        storage.setLocalData(new ExecutionMonitor());
    return storage.localData();
}

void ExecutionMonitor::setCrashReportCallbackFunction(
    const std::function<void(QByteArrayView report)>& callback)
{
    execution_monitor_impl::ExecutionMonitorImpl::setCrashReportCallbackFunction(callback);
}

// The read of address 16 is the point of this function; the undefined-behaviour sanitizer
// would report it instead of letting the fault reach the crash guard.
__attribute__((no_sanitize("undefined"), noinline)) void ExecutionMonitor::simulateCrashInCurrentThread()
{
    // An address parsed at run time keeps the optimiser from removing the read.
    const quintptr address = quintptr(QStringLiteral("0").toULongLong(nullptr, 10));
    const auto* record = reinterpret_cast<const CrashSimulationRecord*>(address);
    qDebug() << record->third;
}

void ExecutionMonitor::simulateCrashInNewThread()
{
    auto* thread = new ExecutionMonitorCrashSimulatorWorkerThread();
    thread->setObjectName(QStringLiteral("ExecutionMonitorCrashSimulatorWorkerThread"));
    thread->start();
}
