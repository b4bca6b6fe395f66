/*
 * Fills a record of server load figures and turns it into text. The values arrive together through
 * one constructor, are stored without range checks and come out in toString() as name and value
 * pairs. Nothing is converted between units here, so a caller has to supply bytes, milliseconds
 * and percentages as the names state.
 */
#include "CalyteServerHealth.h"

#include "ToStringHelper.h"

// Defaulting the constructor here rather than in the class makes it user-provided, so
// CalyteServerHealth() does not zero the members first. A new plain number field needs its own
// initial value.
CalyteServerHealth::CalyteServerHealth() = default;

// Takes sixteen positional values: nine long long, three double and four int. Neighbours share a
// type, so swapping two, such as total and free RAM, still compiles. The call makes the record
// non-null, even with zeros throughout.
CalyteServerHealth::CalyteServerHealth(
    long long serverUptimeInMillis, long long samplingTimestampInMillis,
    long long totalDiskSpaceInBytes, long long freeDiskSpaceInBytes,
    long long diskSpaceUsedByDatabaseInBytes, long long diskSpaceUsedByAttachmentsInBytes,
    long long totalRamInBytes, long long freeRamInBytes, long long ramUsedByCurrentProcessInBytes,
    double totalCpuUsageInPercents, double cpuUsageByCurrentProcessInPercents,
    double cpuUsageByMainThreadInPercents, int tcpDataInputInBytesPerSecond,
    int tcpDataOutputInBytesPerSecond, int udpDataInputInBytesPerSecond,
    int udpDataOutputInBytesPerSecond)
    : m_isNull(false)
    , m_serverUptimeInMillis(serverUptimeInMillis)
    , m_samplingTimestampInMillis(samplingTimestampInMillis)
    , m_totalDiskSpaceInBytes(totalDiskSpaceInBytes)
    , m_freeDiskSpaceInBytes(freeDiskSpaceInBytes)
    , m_diskSpaceUsedByDatabaseInBytes(diskSpaceUsedByDatabaseInBytes)
    , m_diskSpaceUsedByAttachmentsInBytes(diskSpaceUsedByAttachmentsInBytes)
    , m_totalRamInBytes(totalRamInBytes)
    , m_freeRamInBytes(freeRamInBytes)
    , m_ramUsedByCurrentProcessInBytes(ramUsedByCurrentProcessInBytes)
    , m_totalCpuUsageInPercents(totalCpuUsageInPercents)
    , m_cpuUsageByCurrentProcessInPercents(cpuUsageByCurrentProcessInPercents)
    , m_cpuUsageByMainThreadInPercents(cpuUsageByMainThreadInPercents)
    , m_tcpDataInputInBytesPerSecond(tcpDataInputInBytesPerSecond)
    , m_tcpDataOutputInBytesPerSecond(tcpDataOutputInBytesPerSecond)
    , m_udpDataInputInBytesPerSecond(udpDataInputInBytesPerSecond)
    , m_udpDataOutputInBytesPerSecond(udpDataOutputInBytesPerSecond)
{
}

QString CalyteServerHealth::toString() const
{
    // The run-time records print their bare class name.
    ToStringHelper h(QStringLiteral("CalyteServerHealth"));
    // A null record prints its figures too; this flag is what tells them from measured ones.
    h.append(QStringLiteral("m_isNull"), m_isNull);
    h.append(QStringLiteral("m_serverUptimeInMillis"), QString::number(m_serverUptimeInMillis));
    h.append(QStringLiteral("m_samplingTimestampInMillis"), QString::number(m_samplingTimestampInMillis));
    h.append(QStringLiteral("m_totalDiskSpaceInBytes"), QString::number(m_totalDiskSpaceInBytes));
    h.append(QStringLiteral("m_diskSpaceUsedByDatabaseInBytes"),
             QString::number(m_diskSpaceUsedByDatabaseInBytes));
    h.append(QStringLiteral("m_diskSpaceUsedByAttachmentsInBytes"),
             QString::number(m_diskSpaceUsedByAttachmentsInBytes));
    h.append(QStringLiteral("m_totalRamInBytes"), QString::number(m_totalRamInBytes));
    h.append(QStringLiteral("m_freeRamInBytes"), QString::number(m_freeRamInBytes));
    h.append(QStringLiteral("m_ramUsedByCurrentProcessInBytes"),
             QString::number(m_ramUsedByCurrentProcessInBytes));
    // Format 'g' with 6 keeps six significant digits, not six decimals: 12.3456789 prints as
    // 12.3457 and 50.0 as 50.
    h.append(QStringLiteral("m_totalCpuUsageInPercents"),
             QString::number(m_totalCpuUsageInPercents, 'g', 6));
    h.append(QStringLiteral("m_cpuUsageByCurrentProcessInPercents"),
             QString::number(m_cpuUsageByCurrentProcessInPercents, 'g', 6));
    h.append(QStringLiteral("m_cpuUsageByMainThreadInPercents"),
             QString::number(m_cpuUsageByMainThreadInPercents, 'g', 6));
    // The rates are int, so with the usual 32 bits they end at 2147483647 bytes per second; a
    // caller with a larger count must limit it before constructing the record.
    h.append(QStringLiteral("m_tcpDataInputInBytesPerSecond"),
             QString::number(m_tcpDataInputInBytesPerSecond));
    h.append(QStringLiteral("m_tcpDataOutputInBytesPerSecond"),
             QString::number(m_tcpDataOutputInBytesPerSecond));
    h.append(QStringLiteral("m_udpDataInputInBytesPerSecond"),
             QString::number(m_udpDataInputInBytesPerSecond));
    h.append(QStringLiteral("m_udpDataOutputInBytesPerSecond"),
             QString::number(m_udpDataOutputInBytesPerSecond));
    return h.toString();
}
