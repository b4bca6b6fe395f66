/*
 * Binds the shared pass-through picture cache to the room picture DAO and supplies its display
 * name.
 */
#pragma once

#include "PictureCache.h"
#include "RoomPictureDao.h"

namespace storage_cache_impl {

class RoomPictureCache final : public PictureCache<RoomPictureDao>
{
public:
    explicit RoomPictureCache(RoomPictureDao* dao)
        : PictureCache(dao, "RoomPictureCache")
    {
    }
};

}  // namespace storage_cache_impl
