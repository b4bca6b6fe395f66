/*
 * Gathers the page size, the machine's memory and the resident memory, in that order because the
 * later queries need the page size. The first failure ends the fetch, so a partly filled record is
 * never returned.
 */
#include "RamInfoFetcher.h"

#include "SystemCounters.h"

#include <QDebug>

namespace system_info_kit_impl {

RamInfo RamInfoFetcher::fetch()
{
    qint64 pageSize = 0;
    if (!SystemCounters::readPageSize(&pageSize)) {
        qCritical() << "Error on 'host_page_size' call";
        return RamInfo();
    }
    qint64 totalPages = 0;
    qint64 freePages = 0;
    if (!SystemCounters::readMemoryPages(pageSize, &totalPages, &freePages)) {
        qCritical() << "Error on 'host_statistic64' call";
        return RamInfo();
    }
    qint64 residentBytes = 0;
    if (!SystemCounters::readResidentBytes(pageSize, &residentBytes)) {
        qCritical() << "Error on 'task_info' call";
        return RamInfo();
    }
    // The resident figure is already in bytes; only the two page counts still need multiplying.
    return RamInfo(totalPages * pageSize, freePages * pageSize, residentBytes);
}

}  // namespace system_info_kit_impl
