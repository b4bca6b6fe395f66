/*
 * Holds the latest CPU sample for its readers; the record stays in its default, null state until
 * the worker's signal reaches the slot.
 */
#pragma once

#include "CpuUseInfoMonitor.h"

namespace system_info_kit_impl {

class CpuUseInfoMonitorImpl : public CpuUseInfoMonitor
{
    Q_OBJECT

public:
    explicit CpuUseInfoMonitorImpl(QObject* parent);

    const CpuUseInfo& info() const override { return m_info; }

public slots:
    void setInfo(const CpuUseInfo& info);

private:
    CpuUseInfo m_info;
};

}  // namespace system_info_kit_impl
