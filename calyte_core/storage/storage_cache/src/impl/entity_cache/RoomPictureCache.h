#pragma once

#include "RoomPictureDao.h"

#include <QString>

namespace storage_cache_impl {

// Holds nothing: every call goes to the DAO (not owned) as it is.
class RoomPictureCache : public RoomPictureDao
{
public:
    explicit RoomPictureCache(RoomPictureDao* dao);

    void insertOrReplaceRoomPicture(const RoomPicture& roomPicture) override;
    void deleteRoomPictureByRoomId(long long roomId) override;
    RoomPicture findRoomPictureByRoomId(long long roomId) override;
    QByteArray roomPicturesChecksumByRoomIds(const FlatSet<long long>& roomIds) override;
    long long roomPictureLastModifiedUtcMillisByRoomId(long long roomId) override;
    long long roomPictureCount() override;

    void clear() {}
    QString toString() const;

private:
    RoomPictureDao* m_dao;
};

}  // namespace storage_cache_impl
