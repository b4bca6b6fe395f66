#pragma once

#include "IssueChart.h"
#include "IssueFilter.h"
#include "TextMessageDao.h"

#include <QHash>

class StorageCache;

namespace storage_cache_impl {

// Issue charts by filter, dropped whole by any change of an issue. A filter without rooms stands
// for all rooms and is kept under the list of all room ids, read through the storage cache's
// room cache. Clients choose the filters, so at most kMaxFilters are kept: a full map is emptied
// before the next one goes in. Neither the DAO nor the storage cache is owned.
class IssueChartCache
{
public:
    static constexpr int kMaxFilters = 256;

    IssueChartCache(TextMessageDao* dao, StorageCache* storageCache);

    IssueChart issueChart(const IssueFilter& filter);

    void onTextMessageInserted(const TextMessage& textMessage);
    void onTextMessageUpdated(const TextMessage& updated, const TextMessage& previous);
    void onTextMessageDeleted(const TextMessage& textMessage);

    void clear() { m_filterToChart.clear(); }
    qsizetype size() const { return m_filterToChart.size(); }

private:
    void clearIfIssue(const TextMessage& textMessage);

    TextMessageDao* m_dao;
    StorageCache* m_storageCache;
    QHash<IssueFilter, IssueChart> m_filterToChart;
};

}  // namespace storage_cache_impl
