/*
 * Joins each new monitor to the shared CPU sampler and stores a delivered sample before announcing
 * it, so listeners that call info() read the new figures.
 */
#include "CpuUseInfoMonitorImpl.h"

#include "CpuUseInfoWorker.h"

namespace system_info_kit_impl {

CpuUseInfoMonitorImpl::CpuUseInfoMonitorImpl(QObject* parent)
    : CpuUseInfoMonitor(parent)
{
    CpuUseInfoWorker::global()->addMonitor(this);
}

void CpuUseInfoMonitorImpl::setInfo(const CpuUseInfo& info)
{
    m_info = info;
    emit changed();
}

}  // namespace system_info_kit_impl
