#pragma once

#include "RoomDao.h"

#include <memory>

namespace storage_cache_impl {

// Every room in memory after the first use, kept right by the writes made through this cache.
// The DAO is not owned.
class RoomCache : public RoomDao
{
public:
    explicit RoomCache(RoomDao* dao);
    ~RoomCache() override;

    long long nextRoomId() override;
    void insertOrReplaceRoom(const Room& room) override;
    Room findRoomByRoomId(long long roomId) override;
    RoomSet selectAllRooms() override;
    void deleteRoomByRoomId(long long roomId) override;

    void clear();
    QString toString() const;

private:
    RoomSet* roomSet();

    RoomDao* m_dao;
    std::unique_ptr<RoomSet> m_roomSetPtr;
};

}  // namespace storage_cache_impl
