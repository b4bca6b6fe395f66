/*
 * Keeps discussion charts by room: the first request reads a chart from the DAO, and later message
 * changes patch the held chart instead of reading it again. A change in a room that is not held is
 * skipped, which is right only because the DAO already has the change when that room is first
 * read. Saving and loading turn the whole hash into bytes and back.
 */
#include "DiscussionChartCache.h"

#include "ArgList.h"
#include "ArgReader.h"

#include <QDebug>

namespace storage_cache_impl {

DiscussionChartCache::DiscussionChartCache(TextMessageDao* dao)
    : m_dao(dao)
{
}

DiscussionChart DiscussionChartCache::discussionChartByRoomId(qint64 roomId)
{
    auto it = m_roomIdToChart.constFind(roomId);
    if (it != m_roomIdToChart.cend())
        return *it;
    const DiscussionChart chart = m_dao->discussionChartByRoomId(roomId);
    m_roomIdToChart.insert(roomId, chart);
    return chart;
}

void DiscussionChartCache::onTextMessageInserted(const TextMessage& textMessage)
{
    // A room not held is read whole on its first request, the message included.
    auto it = m_roomIdToChart.find(textMessage.roomId());
    if (it != m_roomIdToChart.end())
        it->onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(textMessage);
}

void DiscussionChartCache::onTextMessageUpdated(const TextMessage& updated, const TextMessage& previous)
{
    // Taking the old version out and adding the new one also covers a message that changes room:
    // from room 5 to room 7, chart 5 loses it and chart 7 gains it.
    onTextMessageDeleted(previous);
    onTextMessageInserted(updated);
}

void DiscussionChartCache::onTextMessageDeleted(const TextMessage& textMessage)
{
    auto it = m_roomIdToChart.find(textMessage.roomId());
    if (it != m_roomIdToChart.end())
        it->onTextMessageDeleted_usedByDiscussionChartCacheOnly(textMessage);
}

QByteArray DiscussionChartCache::toByteArray() const
{
    ArgList args;
    for (auto it = m_roomIdToChart.cbegin(); it != m_roomIdToChart.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendByteArray(it->toByteArray());
    }
    return args.data();
}

bool DiscussionChartCache::fromByteArray(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    QHash<qint64, DiscussionChart> charts;
    while (reader.hasNext()) {
        const qint64 roomId = reader.nextInt64();
        const QByteArray chartBytes = reader.nextByteArray();
        // A pair that is cut short ends the loop here, before its chart bytes are parsed.
        if (reader.hasError())
            break;
        const DiscussionChart chart = DiscussionChart::fromByteArray(chartBytes);
        if (chart.isNull())
            return false;
        charts.insert(roomId, chart);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    m_roomIdToChart = charts;
    return true;
}

}  // namespace storage_cache_impl
