#pragma once

#include "CalyteServerHealth.h"

#include <QObject>
#include <QString>
#include <functional>

class CpuUseInfoMonitor;
class DiskUseInfoMonitor;
class Engine;

// The server's health record, recomputed at most once a second however often it is asked for:
// the CPU and disk figures come from the samplers' threads, the RAM figures are fetched on the
// caller's thread when the record is recomputed. Main thread only.
class CalyteServerHealthProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 CacheLifetimeMs = 1000;
    using Clock = std::function<qint64()>;

    // The engine is only asked for the database file path. clock: milliseconds since the epoch;
    // only tests replace it.
    CalyteServerHealthProbe(Engine* engine, const QString& attachmentsDir, QObject* parent,
                            Clock clock = {});
    ~CalyteServerHealthProbe() override;

    // Never null; stays as it is until a later call recomputes it.
    const CalyteServerHealth& chatServerHealth();

private:
    CalyteServerHealth createChatServerHealth() const;

    const Clock m_clock;
    CalyteServerHealth m_cachedHealth;
    const qint64 m_startTimeMillis;
    qint64 m_lastComputationTimeMillis = 0;
    CpuUseInfoMonitor* m_cpuMonitor;
    DiskUseInfoMonitor* m_databaseDiskMonitor;
    DiskUseInfoMonitor* m_attachmentsDiskMonitor;
};
