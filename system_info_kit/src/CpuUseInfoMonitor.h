#pragma once

#include "CpuUseInfo.h"

#include <QObject>

// Watches the CPU use. While at least one monitor exists the process's CPU sampler thread
// runs; each monitor receives every sample, once a second, in its own thread.
class CpuUseInfoMonitor : public QObject
{
    Q_OBJECT

public:
    static CpuUseInfoMonitor* createInstance(QObject* parent);

    // The last sample; null before the first one arrives.
    virtual const CpuUseInfo& info() const = 0;

signals:
    void changed();

protected:
    explicit CpuUseInfoMonitor(QObject* parent);
};
