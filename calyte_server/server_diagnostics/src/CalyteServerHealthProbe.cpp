/*
 * Assembles a CalyteServerHealth record from the CPU and disk monitors, the current RAM figures
 * and the clock, and keeps it as a cache. Callers get a reference to that cache, so a later
 * recomputation changes what they see.
 */
#include "CalyteServerHealthProbe.h"

#include "CpuUseInfoMonitor.h"
#include "DiskUseInfoMonitor.h"
#include "Engine.h"
#include "RamInfo.h"

#include <QDateTime>

// An empty clock falls back to the system time. m_clock must stay declared before
// m_startTimeMillis, whose initializer calls it.
CalyteServerHealthProbe::CalyteServerHealthProbe(Engine* engine, const QString& attachmentsDir,
                                                 QObject* parent, Clock clock)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock(&QDateTime::currentMSecsSinceEpoch))
    , m_startTimeMillis(m_clock())
    , m_cpuMonitor(CpuUseInfoMonitor::createInstance(this))
    , m_databaseDiskMonitor(DiskUseInfoMonitor::createInstance(engine->databaseFilePathName(), this))
    , m_attachmentsDiskMonitor(DiskUseInfoMonitor::createInstance(attachmentsDir, this))
{
}

CalyteServerHealthProbe::~CalyteServerHealthProbe() = default;

const CalyteServerHealth& CalyteServerHealthProbe::chatServerHealth()
{
    const qint64 now = m_clock();
    // Strictly less: a record computed at T is still served at T + 1000 and replaced at T + 1001.
    // The initial 0 makes the first call compute under an epoch clock.
    if (m_lastComputationTimeMillis + CacheLifetimeMs < now) {
        m_lastComputationTimeMillis = now;
        m_cachedHealth = createChatServerHealth();
    }
    return m_cachedHealth;
}

CalyteServerHealth CalyteServerHealthProbe::createChatServerHealth() const
{
    const qint64 now = m_clock();
    const DiskUseInfo& database = m_databaseDiskMonitor->info();
    const DiskUseInfo& attachments = m_attachmentsDiskMonitor->info();
    const RamInfo ram = RamInfo::fetch();
    const CpuUseInfo& cpu = m_cpuMonitor->info();
    return CalyteServerHealth(now - m_startTimeMillis, now, database.totalBytes(), database.freeBytes(),
                              database.usedBytes(), attachments.usedBytes(), ram.totalRamInBytes(),
                              ram.freeRamInBytes(), ram.ramUsedByCurrentProcessInBytes(),
                              cpu.totalCpuUsageInPercents(), cpu.cpuUsageByCurrentProcessInPercents(),
                              cpu.cpuUsageByMainThreadInPercents(), 0, 0, 0, 0);
}
