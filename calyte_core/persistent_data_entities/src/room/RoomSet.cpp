/*
 * Keeps rooms in one list ordered by id, without duplicates. The constructor establishes that
 * order, and the other methods hand the same list to the shared entity-set algorithms, which work
 * by primary key.
 */
#include "RoomSet.h"

#include "EntitySetAlgorithms.h"
#include "StringUtil.h"

#include <QStringList>

RoomSet::RoomSet(const QList<Room>& rooms)
    : m_rooms(rooms)
{
    sortByPrimaryKeyAndRemoveDuplicates(&m_rooms);
}

void RoomSet::insert(const Room& room)
{
    sortedInsert(&m_rooms, room);
}

void RoomSet::removeByRoomId(qint64 roomId)
{
    removeByPrimaryKey(&m_rooms, roomId);
}

Room RoomSet::findByRoomId(qint64 roomId) const
{
    const auto it = findByPrimaryKey(m_rooms, roomId);
    // A missing id ends at cend(), which must not be dereferenced, so a default room is returned.
    return it == m_rooms.cend() ? Room() : *it;
}

FlatSet<qint64> RoomSet::roomIds() const
{
    FlatSet<qint64> ids;
    for (const Room& room : m_rooms)
        ids.insert(room.roomId());
    return ids;
}

RoomSet RoomSet::roomsByRoomIds(const FlatSet<qint64>& roomIds) const
{
    // The constructor sorts again, so the result keeps the order whatever the algorithm returns.
    return RoomSet(entitiesByPrimaryKeys(m_rooms, roomIds.toList()));
}

QString RoomSet::toString() const
{
    QStringList texts;
    texts.reserve(m_rooms.size());
    for (const Room& room : m_rooms)
        texts.append(room.toString());
    return StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)) + QLatin1Char('[')
        + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
