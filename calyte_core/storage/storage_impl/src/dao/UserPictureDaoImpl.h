#pragma once

#include "UserPictureDao.h"

namespace storage_impl {

class DaoImplNeeds;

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
    DaoImplNeeds* m_needs;
};

}  // namespace storage_impl
