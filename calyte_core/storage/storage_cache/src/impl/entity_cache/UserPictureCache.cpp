/*
 * Passes each user picture call straight to the DAO and returns its answer, so reads see the DAO's
 * current state and nothing needs to be dropped after a write.
 */
#include "UserPictureCache.h"

#include "StringUtil.h"

namespace storage_cache_impl {

UserPictureCache::UserPictureCache(UserPictureDao* dao)
    : m_dao(dao)
{
}

void UserPictureCache::insertOrReplaceUserPicture(const UserPicture& userPicture)
{
    m_dao->insertOrReplaceUserPicture(userPicture);
}

void UserPictureCache::deleteUserPictureByUserId(long long userId)
{
    m_dao->deleteUserPictureByUserId(userId);
}

UserPicture UserPictureCache::findUserPictureByUserId(long long userId)
{
    return m_dao->findUserPictureByUserId(userId);
}

QByteArray UserPictureCache::usersPicturesChecksumByUsersIds(const FlatSet<long long>& userIds)
{
    // The checksum is asked for anew on each call, so it cannot lag behind a picture written
    // earlier.
    return m_dao->usersPicturesChecksumByUsersIds(userIds);
}

long long UserPictureCache::userPictureLastModifiedUtcMillisByUserId(long long userId)
{
    return m_dao->userPictureLastModifiedUtcMillisByUserId(userId);
}

long long UserPictureCache::userPictureCount()
{
    return m_dao->userPictureCount();
}

QString UserPictureCache::toString() const
{
    // The count is a fixed 0, as no pictures are held.
    return StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)) + QStringLiteral("[0]");
}

}  // namespace storage_cache_impl
