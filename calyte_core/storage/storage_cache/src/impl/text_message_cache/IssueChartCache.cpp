/*
 * Serves issue charts from a hash keyed by filter and asks the DAO on a miss. The handlers patch
 * nothing: a change that involves an issue empties the hash, and other messages leave it as it is.
 */
#include "IssueChartCache.h"

#include "StorageCache.h"

namespace storage_cache_impl {

IssueChartCache::IssueChartCache(TextMessageDao* dao, StorageCache* storageCache)
    : m_dao(dao)
    , m_storageCache(storageCache)
{
}

IssueChart IssueChartCache::issueChart(const IssueFilter& filter)
{
    IssueFilter normalized = filter;
    // The key follows the room list: with rooms 1 and 2 it holds {1, 2}, and once room 3 exists it
    // holds {1, 2, 3}, so the chart of the older set is not found.
    if (filter.roomIds().isEmpty()) {
        // With no room at all the set stays empty and the DAO's query has no room limit.
        normalized = IssueFilter(filter.authorUserIds(), m_storageCache->roomDao()->selectAllRooms().roomIds(),
                                 filter.assigneeUserIds(), filter.issueTypes(), filter.issueStatuses(),
                                 filter.priorities(), filter.includeUnassignedIssues());
    }
    auto it = m_filterToChart.constFind(normalized);
    if (it != m_filterToChart.cend())
        return *it;
    const IssueChart chart = m_dao->issueChart(normalized);
    if (m_filterToChart.size() >= kMaxFilters)
        m_filterToChart.clear();
    m_filterToChart.insert(normalized, chart);
    return chart;
}

void IssueChartCache::onTextMessageInserted(const TextMessage& textMessage)
{
    clearIfIssue(textMessage);
}

void IssueChartCache::onTextMessageUpdated(const TextMessage& updated, const TextMessage& previous)
{
    // Both versions count, since turning an issue into another type changes the charts too.
    clearIfIssue(previous);
    clearIfIssue(updated);
}

void IssueChartCache::onTextMessageDeleted(const TextMessage& textMessage)
{
    clearIfIssue(textMessage);
}

void IssueChartCache::clearIfIssue(const TextMessage& textMessage)
{
    if (textMessage.textMessageType() == TextMessageType::Issue)
        m_filterToChart.clear();
}

}  // namespace storage_cache_impl
