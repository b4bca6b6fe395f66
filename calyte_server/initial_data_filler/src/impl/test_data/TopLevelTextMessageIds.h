#pragma once

#include <QHash>
#include <QList>

// Per room, the recent top-level messages (at most 100) and the recent discussion parents (at
// most 50), oldest first, from which the test data's comments draw their parents.
class TopLevelTextMessageIds
{
public:
    static constexpr qsizetype MaxTopLevelTextMessages = 100;
    static constexpr qsizetype MaxDiscussionParents = 50;

    void insert(qint64 roomId, qint64 textMessageId);
    // A parent for a new comment in the room, or 0 for none. Mostly one of the discussions that
    // have comments already; one in ten draws may start a new one.
    qint64 randomParentTextMessageId(qint64 roomId);

    QList<qint64> topLevelTextMessageIds(qint64 roomId) const { return m_topLevelTextMessageIds.value(roomId); }
    QList<qint64> discussionParentIds(qint64 roomId) const { return m_discussionParentIds.value(roomId); }

private:
    QHash<qint64, QList<qint64>> m_topLevelTextMessageIds;
    QHash<qint64, QList<qint64>> m_discussionParentIds;
};
