/*
 * Keeps a set of users and a name-to-id index in step, so that a lookup by name goes through the
 * id to the user.
 */
#include "UserMap.h"

namespace storage_cache_impl {

void UserMap::insertUser(const User& user)
{
    const User previous = m_users.findByUserId(user.userId());
    // After a rename from "ann" to "anna", "ann" must stop finding the user.
    if (!previous.isNull())
        m_userNameToUserId.remove(previous.userName());
    m_users.insert(user);
    m_userNameToUserId.insert(user.userName(), user.userId());
}

void UserMap::removeUser(qint64 userId)
{
    m_users.removeByUserId(userId);
    // The index is keyed by name, so finding an id means scanning it whole.
    m_userNameToUserId.removeIf([userId](const QHash<QString, qint64>::iterator& it) { return it.value() == userId; });
}

User UserMap::findUserByUserId(qint64 userId) const
{
    return m_users.findByUserId(userId);
}

User UserMap::findUserByUserName(const QString& userName) const
{
    // An unknown name becomes id -1, so no user may be stored under -1.
    return m_users.findByUserId(m_userNameToUserId.value(userName, -1));
}

}  // namespace storage_cache_impl
