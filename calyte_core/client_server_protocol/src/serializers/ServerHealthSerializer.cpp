/*
 * Writes a server health record as a flat run of sixteen elements and builds the record again from
 * them. Values are told apart by their position, so the appends and the reads must keep one common
 * order. That order differs from the constructor's, where the free disk space is the fourth
 * argument.
 */
#include "ServerHealthSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"

namespace client_server_protocol {

// The free disk space came last to the form, so it stands at the end rather than next to the
// total disk space as in the record.
QByteArray ServerHealthSerializer::toByteArray(const CalyteServerHealth& health)
{
    ArgList args;
    // Eight Int64, three Double and four Int32 elements come before the final Int64. A changed
    // width here needs the matching next call in the reader.
    args.appendInt64(health.serverUptimeInMillis());
    args.appendInt64(health.samplingTimestampInMillis());
    args.appendInt64(health.totalDiskSpaceInBytes());
    args.appendInt64(health.diskSpaceUsedByDatabaseInBytes());
    args.appendInt64(health.diskSpaceUsedByAttachmentsInBytes());
    args.appendInt64(health.totalRamInBytes());
    args.appendInt64(health.freeRamInBytes());
    args.appendInt64(health.ramUsedByCurrentProcessInBytes());
    args.appendDouble(health.totalCpuUsageInPercents());
    args.appendDouble(health.cpuUsageByCurrentProcessInPercents());
    args.appendDouble(health.cpuUsageByMainThreadInPercents());
    args.appendInt32(health.tcpDataInputInBytesPerSecond());
    args.appendInt32(health.tcpDataOutputInBytesPerSecond());
    args.appendInt32(health.udpDataInputInBytesPerSecond());
    args.appendInt32(health.udpDataOutputInBytesPerSecond());
    args.appendInt64(health.freeDiskSpaceInBytes());
    return args.data();
}

bool ServerHealthSerializer::fromByteArray(const QByteArray& bytes, CalyteServerHealth* health)
{
    // Empty input is accepted as a default record, although the writer appends its elements even
    // for a null one.
    if (bytes.isEmpty()) {
        *health = CalyteServerHealth();
        return true;
    }
    ArgReader reader(bytes);
    const qint64 serverUptimeInMillis = reader.nextInt64();
    const qint64 samplingTimestampInMillis = reader.nextInt64();
    const qint64 totalDiskSpaceInBytes = reader.nextInt64();
    const qint64 diskSpaceUsedByDatabaseInBytes = reader.nextInt64();
    const qint64 diskSpaceUsedByAttachmentsInBytes = reader.nextInt64();
    const qint64 totalRamInBytes = reader.nextInt64();
    const qint64 freeRamInBytes = reader.nextInt64();
    const qint64 ramUsedByCurrentProcessInBytes = reader.nextInt64();
    const double totalCpuUsageInPercents = reader.nextDouble();
    const double cpuUsageByCurrentProcessInPercents = reader.nextDouble();
    const double cpuUsageByMainThreadInPercents = reader.nextDouble();
    const qint32 tcpDataInputInBytesPerSecond = reader.nextInt32();
    const qint32 tcpDataOutputInBytesPerSecond = reader.nextInt32();
    const qint32 udpDataInputInBytesPerSecond = reader.nextInt32();
    const qint32 udpDataOutputInBytesPerSecond = reader.nextInt32();
    // A form of fifteen elements ends here and gives -1, which stays distinct from a real 0.
    // hasNext() tells only that something follows, not what it is, so a further element would have
    // to go after this one.
    const qint64 freeDiskSpaceInBytes = reader.hasNext() ? reader.nextInt64() : -1;
    // One check covers the fifteen plain reads and the optional one: a last element that is there
    // but cannot be read refuses the record instead of giving -1.
    if (reader.hasError())
        return false;
    *health = CalyteServerHealth(serverUptimeInMillis, samplingTimestampInMillis, totalDiskSpaceInBytes,
                                 freeDiskSpaceInBytes, diskSpaceUsedByDatabaseInBytes,
                                 diskSpaceUsedByAttachmentsInBytes, totalRamInBytes, freeRamInBytes,
                                 ramUsedByCurrentProcessInBytes, totalCpuUsageInPercents,
                                 cpuUsageByCurrentProcessInPercents, cpuUsageByMainThreadInPercents,
                                 tcpDataInputInBytesPerSecond, tcpDataOutputInBytesPerSecond,
                                 udpDataInputInBytesPerSecond, udpDataOutputInBytesPerSecond);
    return true;
}

}  // namespace client_server_protocol
