/*
 * Fills a CPU sample and clears its null mark, so a measured zero differs from a
 * default-constructed, empty sample.
 */
#include "CpuUseInfo.h"

CpuUseInfo::CpuUseInfo(double totalCpuUsageInPercents, double cpuUsageByCurrentProcessInPercents,
                       double cpuUsageByMainThreadInPercents)
    : m_isNull(false)
    , m_totalCpuUsageInPercents(totalCpuUsageInPercents)
    , m_cpuUsageByCurrentProcessInPercents(cpuUsageByCurrentProcessInPercents)
    , m_cpuUsageByMainThreadInPercents(cpuUsageByMainThreadInPercents)
{
}
