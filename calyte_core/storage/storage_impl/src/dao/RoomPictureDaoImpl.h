/*
 * Declares the room picture store, a thin final class over the generic picture table.
 */
#pragma once

#include "PictureTable.h"
#include "RoomPictureDao.h"

namespace storage_impl {

class RoomPictureDaoImpl final : public RoomPictureDao::Over<PictureTable<RoomPictureDao>>
{
public:
    // Creates ROOM_PICTURE.
    explicit RoomPictureDaoImpl(DaoImplNeeds* needs);
};

}  // namespace storage_impl
