/*
 * Binds the generic picture table to the user picture interface, adding only a constructor.
 */
#pragma once

#include "PictureTable.h"
#include "UserPictureDao.h"

namespace storage_impl {

class UserPictureDaoImpl final : public UserPictureDao::Over<PictureTable<UserPictureDao>>
{
public:
    // Creates USER_PICTURE.
    explicit UserPictureDaoImpl(DaoImplNeeds* needs);
};

}  // namespace storage_impl
