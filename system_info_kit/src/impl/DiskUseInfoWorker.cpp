/*
 * Runs one repeating disk scan per path and hands each result to the connected monitors through a
 * queued signal. Workers are found again by object name and path among the application's children.
 * The signal's connections act as the use count: the first one starts the thread, and once none is
 * left the worker is stopped, retired and deleted.
 */
#include "DiskUseInfoWorker.h"

#include "DiskUseInfoMonitorImpl.h"
#include "DiskUseScanner.h"
#include "ExecutionMonitor.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QTimer>

namespace system_info_kit_impl {

namespace {

const char* const WorkerObjectName = "DiskUseInfoWorker";

}  // namespace

DiskUseInfoWorker::DiskUseInfoWorker(const QString& path, QObject* parent)
    : m_path(path)
{
    setParent(parent);
    setObjectName(QString::fromLatin1(WorkerObjectName));
}

DiskUseInfoWorker::~DiskUseInfoWorker()
{
    // Destroying a running QThread is fatal, so if stop() runs out of time this waits without a
    // limit.
    if (isRunning() && !stop())
        wait();
}

DiskUseInfoWorker* DiskUseInfoWorker::getOrCreateInstance(const QString& path)
{
    // Without an application object there is nothing to search, so each call makes a new worker
    // without a parent.
    QObject* application = QCoreApplication::instance();
    if (application) {
        const auto workers = application->findChildren<DiskUseInfoWorker*>(
            QString::fromLatin1(WorkerObjectName), Qt::FindDirectChildrenOnly);
        for (DiskUseInfoWorker* worker : workers) {
            // A retired worker remains a child until its deferred deletion runs, so the path alone
            // is not enough to match.
            if (!worker->m_retired && worker->m_path == path)
                return worker;
        }
    }
    return new DiskUseInfoWorker(path, application);
}

void DiskUseInfoWorker::addMonitor(DiskUseInfoMonitorImpl* monitor)
{
    qRegisterMetaType<DiskUseInfo>("DiskUseInfo");
    connect(this, &DiskUseInfoWorker::diskUseInfoChanged, monitor, &DiskUseInfoMonitorImpl::setInfo);
    // While the monitor is being destroyed it is still connected; look again on the next pass.
    connect(monitor, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, [this] { updateState(); }); });
    // Must follow the connection above, because the thread is started only if the signal has a
    // listener.
    updateState();
}

void DiskUseInfoWorker::updateState()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&DiskUseInfoWorker::diskUseInfoChanged))) {
        if (!isRunning())
            start(QThread::LowestPriority);
    } else if (isRunning()) {
        // Blocks the calling thread until the sampler ends, normally briefly, but up to about 2.1
        // seconds.
        stop();
        m_retired = true;
        // Deletion is deferred because this method can be running inside a timer callback that
        // belongs to the worker itself.
        deleteLater();
    }
}

bool DiskUseInfoWorker::stop()
{
    return stopSamplerThread(this, &m_pause);
}

void DiskUseInfoWorker::run()
{
    ExecutionMonitor::execute([this] {
        while (!isInterruptionRequested()) {
            DiskUseInfo info;
            // Only an interrupted scan ends the loop. A missing path yields a null record and
            // sampling goes on, so the path is picked up if it appears later.
            if (!fetch(&info))
                break;
            emit diskUseInfoChanged(info);
            // The pause starts after the scan, so the interval between samples is the scan time
            // plus one second.
            m_pause.sleep(*this, 1000);
        }
    });
}

bool DiskUseInfoWorker::fetch(DiskUseInfo* out)
{
    // A large tree takes long to walk: the walk itself gives up when the thread is to stop, so
    // stopping never has to terminate it.
    return DiskUseScanner::scan(m_path, [this] { return isInterruptionRequested(); }, out);
}

}  // namespace system_info_kit_impl
