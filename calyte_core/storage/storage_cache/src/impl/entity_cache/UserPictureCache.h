/*
 * Binds the shared pass-through picture cache to the user picture DAO and supplies its display
 * name.
 */
#pragma once

#include "PictureCache.h"
#include "UserPictureDao.h"

namespace storage_cache_impl {

class UserPictureCache final : public PictureCache<UserPictureDao>
{
public:
    explicit UserPictureCache(UserPictureDao* dao)
        : PictureCache(dao, "UserPictureCache")
    {
    }
};

}  // namespace storage_cache_impl
