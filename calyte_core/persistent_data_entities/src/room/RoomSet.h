#pragma once

#include "FlatSet.h"
#include "Room.h"

#include <QList>
#include <QString>

// Rooms ascending by id, one room per id.
class RoomSet
{
public:
    RoomSet() = default;
    explicit RoomSet(const QList<Room>& rooms);

    // Replaces a stored room with the same id whole.
    void insert(const Room& room);
    void removeByRoomId(qint64 roomId);

    // A null room when there is none with that id.
    Room findByRoomId(qint64 roomId) const;
    FlatSet<qint64> roomIds() const;
    // The rooms of those ids that are present.
    RoomSet roomsByRoomIds(const FlatSet<qint64>& roomIds) const;

    const QList<Room>& rooms() const { return m_rooms; }
    qsizetype size() const { return m_rooms.size(); }
    bool isEmpty() const { return m_rooms.isEmpty(); }
    QList<Room>::const_iterator begin() const { return m_rooms.cbegin(); }
    QList<Room>::const_iterator end() const { return m_rooms.cend(); }

    QString toString() const;

    bool operator==(const RoomSet& other) const { return m_rooms == other.m_rooms; }
    bool operator!=(const RoomSet& other) const { return !(*this == other); }

private:
    QList<Room> m_rooms;
};
