/*
 * Gives callers a concrete CPU monitor through the abstract type, hiding the implementation's
 * header.
 */
#include "CpuUseInfoMonitor.h"

#include "CpuUseInfoMonitorImpl.h"

CpuUseInfoMonitor::CpuUseInfoMonitor(QObject* parent)
    : QObject(parent)
{
}

CpuUseInfoMonitor* CpuUseInfoMonitor::createInstance(QObject* parent)
{
    return new system_info_kit_impl::CpuUseInfoMonitorImpl(parent);
}
