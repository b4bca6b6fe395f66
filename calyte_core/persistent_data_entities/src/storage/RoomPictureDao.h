#pragma once

#include "FlatSet.h"
#include "RoomPicture.h"

#include <QByteArray>
#include <utility>

template <typename Operations>
class RoomPictureDaoOver;

// Stored room pictures, one per room.
class RoomPictureDao
{
public:
    using Picture = RoomPicture;
    using Properties = RoomPictureProperties;
    // This interface over the shared picture operations of Operations.
    template <typename Operations>
    using Over = RoomPictureDaoOver<Operations>;

    static long long ownerIdOf(RoomPicture const& roomPicture) { return roomPicture.roomId(); }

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

    // The operations by the names the picture templates share.
    void insertOrReplace(RoomPicture const& roomPicture) { insertOrReplaceRoomPicture(roomPicture); }
    void deleteByOwnerId(long long roomId) { deleteRoomPictureByRoomId(roomId); }
    RoomPicture findByOwnerId(long long roomId) { return findRoomPictureByRoomId(roomId); }
    QByteArray checksumByOwnerIds(FlatSet<long long> const& roomIds) { return roomPicturesChecksumByRoomIds(roomIds); }
    long long lastModifiedUtcMillisByOwnerId(long long roomId)
    {
        return roomPictureLastModifiedUtcMillisByRoomId(roomId);
    }
    long long count() { return roomPictureCount(); }
};

// A RoomPictureDao whose operations are those of the Operations it holds, by the shared names.
template <typename Operations>
class RoomPictureDaoOver : public RoomPictureDao
{
public:
    template <typename... Arguments>
    explicit RoomPictureDaoOver(Arguments&&... arguments)
        : m_operations(std::forward<Arguments>(arguments)...)
    {
    }

    void insertOrReplaceRoomPicture(RoomPicture const& roomPicture) override
    {
        m_operations.insertOrReplace(roomPicture);
    }
    void deleteRoomPictureByRoomId(long long roomId) override { m_operations.deleteByOwnerId(roomId); }
    RoomPicture findRoomPictureByRoomId(long long roomId) override { return m_operations.findByOwnerId(roomId); }
    QByteArray roomPicturesChecksumByRoomIds(FlatSet<long long> const& roomIds) override
    {
        return m_operations.checksumByOwnerIds(roomIds);
    }
    long long roomPictureLastModifiedUtcMillisByRoomId(long long roomId) override
    {
        return m_operations.lastModifiedUtcMillisByOwnerId(roomId);
    }
    long long roomPictureCount() override { return m_operations.count(); }

protected:
    Operations m_operations;
};
