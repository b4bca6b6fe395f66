#pragma once

#include "PictureTable.h"
#include "UserPictureDao.h"
#include "UserPictureProperties.h"

namespace storage_impl {

class UserPictureDaoImpl : public UserPictureDao
{
public:
    // Creates USER_PICTURE.
    explicit UserPictureDaoImpl(DaoImplNeeds* needs);

    void insertOrReplaceUserPicture(UserPicture const& userPicture) override;
    void deleteUserPictureByUserId(long long userId) override;
    UserPicture findUserPictureByUserId(long long userId) override;
    QByteArray usersPicturesChecksumByUsersIds(FlatSet<long long> const& userIds) override;
    long long userPictureLastModifiedUtcMillisByUserId(long long userId) override;
    long long userPictureCount() override;

private:
    PictureTable<UserPicture, UserPictureProperties> m_table;
};

}  // namespace storage_impl
