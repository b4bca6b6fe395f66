#pragma once

#include "CpuUseInfo.h"
#include "SamplerPause.h"

#include <QThread>

namespace system_info_kit_impl {

class CpuUseInfoMonitorImpl;

// The one CPU sampler thread of the process; runs while any CPU monitor listens. Used from
// the thread that created it (the main thread).
class CpuUseInfoWorker : public QThread
{
    Q_OBJECT

public:
    static CpuUseInfoWorker* global();
    ~CpuUseInfoWorker() override;

    void addMonitor(CpuUseInfoMonitorImpl* monitor);
    // Starts the thread when somebody listens, stops it when nobody does.
    void updateState();
    // True when the thread has ended.
    bool stop();

signals:
    void cpuUseInfoChanged(CpuUseInfo info);

protected:
    void run() override;

private:
    CpuUseInfoWorker();
    CpuUseInfo fetch();

    SamplerPause m_pause;
};

}  // namespace system_info_kit_impl
