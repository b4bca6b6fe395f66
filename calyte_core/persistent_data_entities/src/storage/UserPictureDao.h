#pragma once

#include "FlatSet.h"
#include "UserPicture.h"

#include <QByteArray>
#include <utility>

template <typename Operations>
class UserPictureDaoOver;

// Stored user pictures, one per user.
class UserPictureDao
{
public:
    using Picture = UserPicture;
    using Properties = UserPictureProperties;
    // This interface over the shared picture operations of Operations.
    template <typename Operations>
    using Over = UserPictureDaoOver<Operations>;

    static long long ownerIdOf(UserPicture const& userPicture) { return userPicture.userId(); }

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

    // The operations by the names the picture templates share.
    void insertOrReplace(UserPicture const& userPicture) { insertOrReplaceUserPicture(userPicture); }
    void deleteByOwnerId(long long userId) { deleteUserPictureByUserId(userId); }
    UserPicture findByOwnerId(long long userId) { return findUserPictureByUserId(userId); }
    QByteArray checksumByOwnerIds(FlatSet<long long> const& userIds)
    {
        return usersPicturesChecksumByUsersIds(userIds);
    }
    long long lastModifiedUtcMillisByOwnerId(long long userId)
    {
        return userPictureLastModifiedUtcMillisByUserId(userId);
    }
    long long count() { return userPictureCount(); }
};

// A UserPictureDao whose operations are those of the Operations it holds, by the shared names.
template <typename Operations>
class UserPictureDaoOver : public UserPictureDao
{
public:
    template <typename... Arguments>
    explicit UserPictureDaoOver(Arguments&&... arguments)
        : m_operations(std::forward<Arguments>(arguments)...)
    {
    }

    void insertOrReplaceUserPicture(UserPicture const& userPicture) override
    {
        m_operations.insertOrReplace(userPicture);
    }
    void deleteUserPictureByUserId(long long userId) override { m_operations.deleteByOwnerId(userId); }
    UserPicture findUserPictureByUserId(long long userId) override { return m_operations.findByOwnerId(userId); }
    QByteArray usersPicturesChecksumByUsersIds(FlatSet<long long> const& userIds) override
    {
        return m_operations.checksumByOwnerIds(userIds);
    }
    long long userPictureLastModifiedUtcMillisByUserId(long long userId) override
    {
        return m_operations.lastModifiedUtcMillisByOwnerId(userId);
    }
    long long userPictureCount() override { return m_operations.count(); }

protected:
    Operations m_operations;
};
