#pragma once

#include "FlatSet.h"
#include "RoomPicture.h"

#include <QByteArray>

// Stored room pictures, one per room.
class RoomPictureDao
{
public:
    virtual ~RoomPictureDao() {}

    virtual void insertOrReplaceRoomPicture(RoomPicture const& roomPicture) = 0;
    virtual void deleteRoomPictureByRoomId(long long roomId) = 0;
    virtual RoomPicture findRoomPictureByRoomId(long long roomId) = 0;
    // SHA-1 over room id and picture last-modified time (8 bytes little-endian each) of every
    // given room that has a picture, ascending by room id.
    virtual QByteArray roomPicturesChecksumByRoomIds(FlatSet<long long> const& roomIds) = 0;
    // -1 when the room has no picture.
    virtual long long roomPictureLastModifiedUtcMillisByRoomId(long long roomId) = 0;
    virtual long long roomPictureCount() = 0;
};
