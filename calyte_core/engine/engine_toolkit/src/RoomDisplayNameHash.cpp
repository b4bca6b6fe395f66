/*
 * Keeps a two-level hash in which a room has an inner hash just while it has entries: insert
 * creates it and remove drops it with its last name.
 */
#include "RoomDisplayNameHash.h"

QString RoomDisplayNameHash::value(qint64 roomId, qint64 userId) const
{
    // Unlike operator[], constFind adds no empty inner hash for an unknown room.
    const auto room = m_roomIdToUserIdToDisplayName.constFind(roomId);
    return room == m_roomIdToUserIdToDisplayName.cend() ? QString() : room->value(userId);
}

bool RoomDisplayNameHash::contains(qint64 roomId, qint64 userId) const
{
    const auto room = m_roomIdToUserIdToDisplayName.constFind(roomId);
    return room != m_roomIdToUserIdToDisplayName.cend() && room->contains(userId);
}

void RoomDisplayNameHash::insert(qint64 roomId, qint64 userId, const QString& displayName)
{
    m_roomIdToUserIdToDisplayName[roomId].insert(userId, displayName);
}

void RoomDisplayNameHash::remove(qint64 roomId, qint64 userId)
{
    const auto room = m_roomIdToUserIdToDisplayName.find(roomId);
    if (room == m_roomIdToUserIdToDisplayName.end())
        return;
    room->remove(userId);
    // Left in place, an empty inner hash would make containsRoom answer true.
    if (room->isEmpty())
        m_roomIdToUserIdToDisplayName.erase(room);
}

void RoomDisplayNameHash::removeByRoomId(qint64 roomId)
{
    m_roomIdToUserIdToDisplayName.remove(roomId);
}
