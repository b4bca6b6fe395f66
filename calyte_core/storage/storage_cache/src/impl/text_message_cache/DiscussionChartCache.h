#pragma once

#include "DiscussionChart.h"
#include "TextMessageDao.h"

#include <QByteArray>
#include <QHash>

namespace storage_cache_impl {

// One discussion chart per room asked for, patched in place by every single-message change and
// saved with the storage cache's snapshot. The DAO is not owned.
class DiscussionChartCache
{
public:
    explicit DiscussionChartCache(TextMessageDao* dao);

    DiscussionChart discussionChartByRoomId(qint64 roomId);

    void onTextMessageInserted(const TextMessage& textMessage);
    void onTextMessageUpdated(const TextMessage& updated, const TextMessage& previous);
    void onTextMessageDeleted(const TextMessage& textMessage);

    void clear() { m_roomIdToChart.clear(); }
    qsizetype size() const { return m_roomIdToChart.size(); }

    // (Int64 room id, ByteArray chart) pairs without a count.
    QByteArray toByteArray() const;
    // Leaves the charts as they were when the bytes do not read whole.
    bool fromByteArray(const QByteArray& bytes);

private:
    TextMessageDao* m_dao;
    QHash<qint64, DiscussionChart> m_roomIdToChart;
};

}  // namespace storage_cache_impl
