#pragma once

#include "FlatSet.h"

#include <QByteArray>
#include <QMap>
#include <QtGlobal>

// For one user, the ids of the text messages not read yet, room by room.
class UnreadTextMessagesSummary
{
public:
    UnreadTextMessagesSummary() = default;
    UnreadTextMessagesSummary(qint64 userId, const QMap<qint64, FlatSet<qint64>>& unreadTextMessageIdsByRoomId);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    const QMap<qint64, FlatSet<qint64>>& unreadTextMessageIdsByRoomId() const
    {
        return m_unreadTextMessageIdsByRoomId;
    }
    int unreadTextMessagesByRoomCount(qint64 roomId) const;

    QByteArray toByteArray() const;
    // Bytes that do not read whole give the null summary, after a critical log entry.
    static UnreadTextMessagesSummary fromByteArray(const QByteArray& bytes);

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    QMap<qint64, FlatSet<qint64>> m_unreadTextMessageIdsByRoomId;
};
