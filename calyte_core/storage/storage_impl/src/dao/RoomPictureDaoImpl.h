#pragma once

#include "PictureTable.h"
#include "RoomPictureDao.h"
#include "RoomPictureProperties.h"

namespace storage_impl {

class RoomPictureDaoImpl : public RoomPictureDao
{
public:
    // Creates ROOM_PICTURE.
    explicit RoomPictureDaoImpl(DaoImplNeeds* needs);

    void insertOrReplaceRoomPicture(RoomPicture const& roomPicture) override;
    void deleteRoomPictureByRoomId(long long roomId) override;
    RoomPicture findRoomPictureByRoomId(long long roomId) override;
    QByteArray roomPicturesChecksumByRoomIds(FlatSet<long long> const& roomIds) override;
    long long roomPictureLastModifiedUtcMillisByRoomId(long long roomId) override;
    long long roomPictureCount() override;

private:
    PictureTable<RoomPicture, RoomPictureProperties> m_table;
};

}  // namespace storage_impl
