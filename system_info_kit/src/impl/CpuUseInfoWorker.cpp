#include "CpuUseInfoWorker.h"

#include "CpuUseCalculator.h"
#include "CpuUseInfoMonitorImpl.h"
#include "ExecutionMonitor.h"
#include "SystemCounters.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QMetaMethod>
#include <QTimer>

namespace system_info_kit_impl {

namespace {

// The previous readings of the process; only the CPU sampler thread touches them.
CpuUseCalculator& calculator()
{
    static CpuUseCalculator instance;
    return instance;
}

}  // namespace

CpuUseInfoWorker::CpuUseInfoWorker() = default;

CpuUseInfoWorker::~CpuUseInfoWorker()
{
    if (isRunning() && !stop())
        wait();
}

CpuUseInfoWorker* CpuUseInfoWorker::global()
{
    static CpuUseInfoWorker instance;
    static const bool stopsWithTheApplication = [] {
        // A thread left running into static destruction would outlive the logger and the
        // crash guard it uses; the application object goes before them.
        if (QCoreApplication::instance())
            qAddPostRoutine([] {
                if (instance.isRunning())
                    instance.stop();
            });
        return true;
    }();
    Q_UNUSED(stopsWithTheApplication);
    return &instance;
}

void CpuUseInfoWorker::addMonitor(CpuUseInfoMonitorImpl* monitor)
{
    qRegisterMetaType<CpuUseInfo>("CpuUseInfo");
    connect(this, &CpuUseInfoWorker::cpuUseInfoChanged, monitor, &CpuUseInfoMonitorImpl::setInfo);
    // While the monitor is being destroyed it is still connected; look again on the next pass.
    connect(monitor, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, [this] { updateState(); }); });
    updateState();
}

void CpuUseInfoWorker::updateState()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&CpuUseInfoWorker::cpuUseInfoChanged))) {
        if (!isRunning())
            start(QThread::LowestPriority);
    } else if (isRunning()) {
        stop();
    }
}

bool CpuUseInfoWorker::stop()
{
    return stopSamplerThread(this, &m_pause);
}

void CpuUseInfoWorker::run()
{
    ExecutionMonitor::execute([this] {
        while (!isInterruptionRequested()) {
            emit cpuUseInfoChanged(fetch());
            m_pause.sleep(*this, 1000);
        }
    });
}

CpuUseInfo CpuUseInfoWorker::fetch()
{
    double systemUse = 0;
    CpuTicks ticks;
    if (SystemCounters::readCpuTicks(&ticks))
        systemUse = calculator().systemUse(ticks);
    else
        qCritical() << "Error on host_statistics call";

    double processUse = 0;
    const qint64 nowMicros = QDateTime::currentMSecsSinceEpoch() * 1000;
    qint64 cpuMicros = 0;
    if (SystemCounters::readProcessCpuTimeMicros(&cpuMicros))
        processUse = calculator().processUse(cpuMicros, nowMicros);
    else
        qCritical() << "Error on 'getrusage' call";

    return CpuUseInfo(systemUse, processUse, 0);
}

}  // namespace system_info_kit_impl
