/*
 * Turns successive readings of growing counters into percentages, one method for the machine and
 * one for the process. Both store the new reading before they test the differences, so a reading
 * that yields 0 still becomes the base of the next one.
 */
#include "CpuUseCalculator.h"

namespace system_info_kit_impl {

double CpuUseCalculator::systemUse(const CpuTicks& ticks)
{
    const qint64 total = ticks.user + ticks.system + ticks.idle + ticks.nice;
    const qint64 idleDelta = ticks.idle - m_previousIdleTicks;
    const qint64 totalDelta = total - m_previousTotalTicks;
    m_previousIdleTicks = ticks.idle;
    m_previousTotalTicks = total;
    if (totalDelta <= 0)
        return 0;
    // Going from 800 idle of 1000 ticks to 900 idle of 1200 gives 1 - 100/200, so 50.
    return (1.0 - double(idleDelta) / double(totalDelta)) * 100.0;
}

double CpuUseCalculator::processUse(qint64 processCpuMicros, qint64 nowMicros)
{
    const qint64 cpuDelta = processCpuMicros - m_previousProcessCpuMicros;
    const qint64 timeDelta = nowMicros - m_previousSamplingMicros;
    m_previousProcessCpuMicros = processCpuMicros;
    m_previousSamplingMicros = nowMicros;
    // A wall clock stepped back would otherwise give a negative or infinite figure.
    if (cpuDelta <= 0 || timeDelta <= 0)
        return 0;
    return double(cpuDelta) / double(timeDelta) * 100.0;
}

}  // namespace system_info_kit_impl
