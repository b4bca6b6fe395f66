/*
 * Keeps the thread structure of a room in step with single message changes, and leaves the byte
 * form to DiscussionChartSerializer. Both modifiers first ask canBeModifiedBy, then update the
 * sets and the creation times together. When a message moves to another parent, the deletion must
 * run with the old message before the insertion, since the old parent id is needed to find its
 * children entry.
 */
#include "DiscussionChart.h"

#include "DiscussionChartSerializer.h"
#include "TextMessage.h"

#include <QDebug>

DiscussionChart::DiscussionChart(qint64 roomId, const FlatSet<qint64>& topLevelTextMessageIds,
                                 const QMap<qint64, FlatSet<qint64>>& topLevelToChildrenMap,
                                 const QMap<qint64, qint64>& textMessageIdToCreatedUtcMillisMap)
    : m_isNull(false)
    , m_roomId(roomId)
    , m_topLevelTextMessageIds(topLevelTextMessageIds)
    , m_topLevelToChildrenMap(topLevelToChildrenMap)
    , m_textMessageIdToCreatedUtcMillisMap(textMessageIdToCreatedUtcMillisMap)
{
}

QByteArray DiscussionChart::toByteArray() const
{
    return DiscussionChartSerializer::toByteArray(*this);
}

DiscussionChart DiscussionChart::fromByteArray(const QByteArray& bytes)
{
    return DiscussionChartSerializer::fromByteArray(bytes);
}

bool DiscussionChart::canBeModifiedBy(const TextMessage& textMessage) const
{
    // This check comes first because a null chart has room id 0 and would otherwise accept a
    // message whose room id is also 0.
    if (m_isNull) {
        qCritical() << "The modifier method cannot be called on a null DiscussionChart.";
        return false;
    }
    if (textMessage.roomId() != m_roomId) {
        qCritical() << "Wrong roomId";
        return false;
    }
    return true;
}

void DiscussionChart::onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(const TextMessage& textMessage)
{
    if (!canBeModifiedBy(textMessage))
        return;
    const qint64 id = textMessage.textMessageId();
    if (textMessage.isComment()) {
        const qint64 parentId = textMessage.parentTextMessageId();
        // The parent is added even if it has not been inserted itself. Comment 12 under message 10
        // in an empty chart gives top level {10}, children {10: {12}} and a creation time for 12
        // alone.
        m_topLevelTextMessageIds.insert(parentId);
        m_topLevelToChildrenMap[parentId].insert(id);
    } else {
        m_topLevelTextMessageIds.insert(id);
    }
    m_textMessageIdToCreatedUtcMillisMap.insert(id, textMessage.createdUtcMillis());
}

void DiscussionChart::onTextMessageDeleted_usedByDiscussionChartCacheOnly(const TextMessage& textMessage)
{
    if (!canBeModifiedBy(textMessage))
        return;
    const qint64 id = textMessage.textMessageId();
    m_topLevelTextMessageIds.remove(id);
    if (textMessage.isComment()) {
        // find() is used since operator[] would create an empty entry for a parent without
        // comments.
        const auto children = m_topLevelToChildrenMap.find(textMessage.parentTextMessageId());
        if (children != m_topLevelToChildrenMap.end()) {
            children->remove(id);
            // hasChildren() tests only whether the key exists, so an emptied set has to go
            // together with its key.
            if (children->isEmpty())
                m_topLevelToChildrenMap.erase(children);
        }
    }
    m_textMessageIdToCreatedUtcMillisMap.remove(id);
}

bool DiscussionChart::operator==(const DiscussionChart& other) const
{
    return m_isNull == other.m_isNull && m_roomId == other.m_roomId
        && m_topLevelTextMessageIds == other.m_topLevelTextMessageIds
        && m_topLevelToChildrenMap == other.m_topLevelToChildrenMap
        && m_textMessageIdToCreatedUtcMillisMap == other.m_textMessageIdToCreatedUtcMillisMap;
}
