/*
 * Attaches each new monitor to the worker of its path and stores a delivered sample before
 * announcing it.
 */
#include "DiskUseInfoMonitorImpl.h"

#include "DiskUseInfoWorker.h"

namespace system_info_kit_impl {

DiskUseInfoMonitorImpl::DiskUseInfoMonitorImpl(const QString& path, QObject* parent)
    : DiskUseInfoMonitor(path, parent)
{
    // Workers are matched by exact string, so the stored path is passed, not the argument.
    DiskUseInfoWorker::getOrCreateInstance(this->path())->addMonitor(this);
}

void DiskUseInfoMonitorImpl::setInfo(const DiskUseInfo& info)
{
    m_info = info;
    emit changed();
}

}  // namespace system_info_kit_impl
