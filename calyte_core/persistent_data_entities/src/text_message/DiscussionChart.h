#pragma once

#include "FlatSet.h"

#include <QByteArray>
#include <QMap>
#include <QtGlobal>

class TextMessage;

// The thread structure of one room: its top-level messages, the comments of each and the
// creation time of every message. Kept by the storage cache and saved with it.
class DiscussionChart
{
public:
    DiscussionChart() = default;
    DiscussionChart(qint64 roomId, const FlatSet<qint64>& topLevelTextMessageIds,
                    const QMap<qint64, FlatSet<qint64>>& topLevelToChildrenMap,
                    const QMap<qint64, qint64>& textMessageIdToCreatedUtcMillisMap);

    bool isNull() const { return m_isNull; }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& topLevelTextMessageIds() const { return m_topLevelTextMessageIds; }
    const QMap<qint64, FlatSet<qint64>>& topLevelToChildrenMap() const { return m_topLevelToChildrenMap; }
    const QMap<qint64, qint64>& textMessageIdToCreatedUtcMillisMap() const
    {
        return m_textMessageIdToCreatedUtcMillisMap;
    }

    bool hasChildren(qint64 textMessageId) const { return m_topLevelToChildrenMap.contains(textMessageId); }
    FlatSet<qint64> childrenTextMessageIds(qint64 textMessageId) const
    {
        return m_topLevelToChildrenMap.value(textMessageId);
    }

    QByteArray toByteArray() const;
    static DiscussionChart fromByteArray(const QByteArray& bytes);

    // Only the discussion chart cache keeps charts up to date; a change of a message is a
    // deletion of the old one followed by an insertion of the new one.
    void onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(const TextMessage& textMessage);
    void onTextMessageDeleted_usedByDiscussionChartCacheOnly(const TextMessage& textMessage);

    bool operator==(const DiscussionChart& other) const;
    bool operator!=(const DiscussionChart& other) const { return !(*this == other); }

private:
    bool canBeModifiedBy(const TextMessage& textMessage) const;

    bool m_isNull = true;
    qint64 m_roomId = 0;
    FlatSet<qint64> m_topLevelTextMessageIds;
    QMap<qint64, FlatSet<qint64>> m_topLevelToChildrenMap;
    QMap<qint64, qint64> m_textMessageIdToCreatedUtcMillisMap;
};
