#pragma once

#include "FlatSet.h"
#include "UserPicture.h"

#include <QByteArray>

// Stored user pictures, one per user.
class UserPictureDao
{
public:
    virtual ~UserPictureDao() {}

    virtual void insertOrReplaceUserPicture(UserPicture const& userPicture) = 0;
    virtual void deleteUserPictureByUserId(long long userId) = 0;
    virtual UserPicture findUserPictureByUserId(long long userId) = 0;
    // SHA-1 over user id and picture last-modified time (8 bytes little-endian each) of every
    // given user that has a picture, ascending by user id.
    virtual QByteArray usersPicturesChecksumByUsersIds(FlatSet<long long> const& userIds) = 0;
    // -1 when the user has no picture.
    virtual long long userPictureLastModifiedUtcMillisByUserId(long long userId) = 0;
    virtual long long userPictureCount() = 0;
};
