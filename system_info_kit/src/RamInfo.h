#pragma once

#include <QtGlobal>

// Physical memory of the machine and the resident memory of this process, in bytes.
class RamInfo
{
public:
    RamInfo() = default;
    RamInfo(long long totalRamInBytes, long long freeRamInBytes, long long ramUsedByCurrentProcessInBytes);

    // Queries the system on the calling thread; null when a query fails.
    static RamInfo fetch();

    bool isNull() const { return m_isNull; }
    qint64 totalRamInBytes() const { return m_totalRamInBytes; }
    qint64 freeRamInBytes() const { return m_freeRamInBytes; }
    qint64 ramUsedByCurrentProcessInBytes() const { return m_ramUsedByCurrentProcessInBytes; }

private:
    bool m_isNull = true;
    qint64 m_totalRamInBytes = 0;
    qint64 m_freeRamInBytes = 0;
    qint64 m_ramUsedByCurrentProcessInBytes = 0;
};
