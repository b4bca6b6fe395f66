/*
 * Fills a disk sample and marks it non-null, even with zero byte counts.
 */
#include "DiskUseInfo.h"

DiskUseInfo::DiskUseInfo(const QString& path, long long totalBytes, long long freeBytes,
                         long long usedBytes)
    : m_isNull(false)
    , m_path(path)
    , m_totalBytes(totalBytes)
    , m_freeBytes(freeBytes)
    , m_usedBytes(usedBytes)
{
}
