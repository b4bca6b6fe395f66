/*
 * Answers user lookups from a UserMap, which userMap() fills from the DAO on first use. Writes go
 * to the DAO first and then to the map, so a failed write leaves the map as it was. New ids come
 * straight from the DAO.
 */
#include "UserCache.h"

#include "StringUtil.h"

namespace storage_cache_impl {

UserCache::UserCache(UserDao* dao)
    : m_dao(dao)
{
}

UserCache::~UserCache() = default;

long long UserCache::nextUserId()
{
    return m_dao->nextUserId();
}

void UserCache::insertOrReplaceUser(const User& user)
{
    m_dao->insertOrReplaceUser(user);
    userMap()->insertUser(user);
}

void UserCache::deleteUserByUserId(long long userId)
{
    m_dao->deleteUserByUserId(userId);
    userMap()->removeUser(userId);
}

User UserCache::findUserByUserId(long long userId)
{
    return userMap()->findUserByUserId(userId);
}

User UserCache::findUserByUserName(const QString& userName)
{
    return userMap()->findUserByUserName(userName);
}

UserSet UserCache::selectAllUsers()
{
    return userMap()->allUsers();
}

UserSet UserCache::selectUsersByAdminRole(bool isAdmin)
{
    // users() gives a reference to the set, so it is filtered in place; allUsers() would return it
    // by value first.
    return userMap()->users().usersByAdminRole(isAdmin);
}

void UserCache::clear()
{
    m_userMapPtr.reset();
}

QString UserCache::toString() const
{
    // Shows 0 while nothing is loaded, and does not trigger the load.
    return StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)) + QLatin1Char('[')
           + QString::number(m_userMapPtr ? m_userMapPtr->size() : 0) + QLatin1Char(']');
}

UserMap* UserCache::userMap()
{
    if (!m_userMapPtr) {
        // Installed only once the read has succeeded, so a failed read is tried again.
        auto loaded = std::make_unique<UserMap>();
        // Rows go in through insertUser() so that the name index is built along with the set.
        for (const User& user : m_dao->selectAllUsers())
            loaded->insertUser(user);
        m_userMapPtr = std::move(loaded);
    }
    return m_userMapPtr.get();
}

}  // namespace storage_cache_impl
