/*
 * Declares the SQLite store for rooms, with id allocation, insert or replace, lookup and delete,
 * all running through the DaoImplNeeds pointer given at construction.
 */
#pragma once

#include "RoomDao.h"

namespace storage_impl {

class DaoImplNeeds;

class RoomDaoImpl : public RoomDao
{
public:
    // Creates ROOM.
    explicit RoomDaoImpl(DaoImplNeeds* needs);

    long long nextRoomId() override;
    void insertOrReplaceRoom(Room const& room) override;
    Room findRoomByRoomId(long long roomId) override;
    RoomSet selectAllRooms() override;
    void deleteRoomByRoomId(long long roomId) override;

private:
    DaoImplNeeds* m_needs;
};

}  // namespace storage_impl
