/*
 * Holds the latest disk sample of one path; the record keeps its default, null state until the
 * worker delivers the first scan.
 */
#pragma once

#include "DiskUseInfoMonitor.h"

namespace system_info_kit_impl {

class DiskUseInfoMonitorImpl : public DiskUseInfoMonitor
{
    Q_OBJECT

public:
    DiskUseInfoMonitorImpl(const QString& path, QObject* parent);

    const DiskUseInfo& info() const override { return m_info; }

public slots:
    void setInfo(const DiskUseInfo& info);

private:
    DiskUseInfo m_info;
};

}  // namespace system_info_kit_impl
