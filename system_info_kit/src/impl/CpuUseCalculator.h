#pragma once

#include "SystemCounters.h"

#include <QtGlobal>

namespace system_info_kit_impl {

// Turns cumulative counters into the use since the previous reading. All previous values start
// at 0, so the first system figure is the average since boot and the first process figure is
// near 0.
class CpuUseCalculator
{
public:
    // Percent of the ticks since the previous reading that were not idle; 0 without new ticks.
    double systemUse(const CpuTicks& ticks);
    // CPU time used since the previous reading over the time passed, in percent; 0 when no CPU
    // time was used or the clock did not advance.
    double processUse(qint64 processCpuMicros, qint64 nowMicros);

private:
    qint64 m_previousIdleTicks = 0;
    qint64 m_previousTotalTicks = 0;
    qint64 m_previousProcessCpuMicros = 0;
    qint64 m_previousSamplingMicros = 0;
};

}  // namespace system_info_kit_impl
