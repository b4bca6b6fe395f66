/*
 * Wraps memory figures in a record and leaves the querying to the fetcher; a record built from
 * figures counts as non-null even when they are all zero.
 */
#include "RamInfo.h"

#include "RamInfoFetcher.h"

RamInfo::RamInfo(long long totalRamInBytes, long long freeRamInBytes,
                 long long ramUsedByCurrentProcessInBytes)
    : m_isNull(false)
    , m_totalRamInBytes(totalRamInBytes)
    , m_freeRamInBytes(freeRamInBytes)
    , m_ramUsedByCurrentProcessInBytes(ramUsedByCurrentProcessInBytes)
{
}

RamInfo RamInfo::fetch()
{
    return system_info_kit_impl::RamInfoFetcher::fetch();
}
