/*
 * Declares the room operations as pure virtuals, so code that gets them through Storage::roomDao()
 * does not depend on an implementation.
 */
#pragma once

#include "Room.h"
#include "RoomSet.h"

// Stored rooms.
class RoomDao
{
public:
    virtual ~RoomDao() {}

    virtual long long nextRoomId() = 0;
    virtual void insertOrReplaceRoom(Room const& room) = 0;
    virtual Room findRoomByRoomId(long long roomId) = 0;
    virtual RoomSet selectAllRooms() = 0;
    virtual void deleteRoomByRoomId(long long roomId) = 0;
};
