/*
 * Creates the concrete disk monitor; the base keeps the path with forward slashes, so on Windows
 * C:\data becomes C:/data.
 */
#include "DiskUseInfoMonitor.h"

#include "DiskUseInfoMonitorImpl.h"

#include <QDir>

DiskUseInfoMonitor::DiskUseInfoMonitor(const QString& path, QObject* parent)
    : QObject(parent)
    , m_path(QDir::fromNativeSeparators(path))
{
}

DiskUseInfoMonitor* DiskUseInfoMonitor::createInstance(const QString& path, QObject* parent)
{
    return new system_info_kit_impl::DiskUseInfoMonitorImpl(path, parent);
}
