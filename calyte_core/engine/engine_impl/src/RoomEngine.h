/*
 * Abstract access to rooms and to the question of who is in them. Writes return nothing and reads
 * return by value, so a missing room cannot show up as a null pointer. The implementation adds the
 * engineEvent signal that EngineImpl connects to.
 */
#pragma once

#include "FlatSet.h"
#include "Room.h"
#include "RoomSet.h"
#include "RoomType.h"
#include "TimeRange.h"
#include "UserToRoomRelationSet.h"

#include <QObject>

// Rooms and their initial memberships.
class RoomEngine : public QObject
{
    Q_OBJECT

public:
    explicit RoomEngine(QObject* parent)
        : QObject(parent)
    {
    }

    virtual qint64 nextRoomId() = 0;
    // Does not return an id, so a caller that needs one takes it from nextRoomId first and puts it
    // in the room.
    virtual void createRoom(const Room& room, const UserToRoomRelationSet& relations) = 0;
    // Returns nothing; findPrivateRoomByUserIds with the same two users gives the room.
    virtual void createPrivateRoom(qint64 userId, qint64 otherUserId) = 0;
    virtual void updateRoom(const Room& room) = 0;
    virtual void deleteRoomByRoomId(qint64 roomId) = 0;
    virtual void clearChatHistory(qint64 roomId, const TimeRange& range) = 0;
    virtual Room findRoomByRoomId(qint64 roomId) const = 0;
    virtual Room findPrivateRoomByUserIds(qint64 userId, qint64 otherUserId) const = 0;
    virtual RoomSet roomsByRoomIds(const FlatSet<qint64>& roomIds) const = 0;
    virtual RoomSet roomsByUserId(qint64 userId) const = 0;
    virtual RoomSet roomsByUserIdAndRoomType(qint64 userId, const RoomType& roomType) const = 0;
    virtual FlatSet<qint64> roomIdsByUserIdAndRoomType(qint64 userId, const RoomType& roomType) const = 0;
    virtual RoomSet allRooms() const = 0;
    virtual bool isUserInRoom(qint64 userId, qint64 roomId) const = 0;
};
