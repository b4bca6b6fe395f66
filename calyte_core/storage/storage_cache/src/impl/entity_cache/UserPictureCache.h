#pragma once

#include "UserPictureDao.h"

#include <QString>

namespace storage_cache_impl {

// Holds nothing: every call goes to the DAO (not owned) as it is.
class UserPictureCache : public UserPictureDao
{
public:
    explicit UserPictureCache(UserPictureDao* dao);

    void insertOrReplaceUserPicture(const UserPicture& userPicture) override;
    void deleteUserPictureByUserId(long long userId) override;
    UserPicture findUserPictureByUserId(long long userId) override;
    QByteArray usersPicturesChecksumByUsersIds(const FlatSet<long long>& userIds) override;
    long long userPictureLastModifiedUtcMillisByUserId(long long userId) override;
    long long userPictureCount() override;

    void clear() {}
    QString toString() const;

private:
    UserPictureDao* m_dao;
};

}  // namespace storage_cache_impl
