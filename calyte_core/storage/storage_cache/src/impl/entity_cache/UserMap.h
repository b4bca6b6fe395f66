#pragma once

#include "User.h"
#include "UserSet.h"

#include <QHash>
#include <QString>

namespace storage_cache_impl {

// All users with an index by user name; the index holds each user's current name only.
class UserMap
{
public:
    // Replaces a user with the same id and drops its old name from the index.
    void insertUser(const User& user);
    // Also drops every name that points at the id.
    void removeUser(qint64 userId);

    User findUserByUserId(qint64 userId) const;
    // Exact and case-sensitive; a null user when the name is unknown.
    User findUserByUserName(const QString& userName) const;
    UserSet allUsers() const { return m_users; }
    const UserSet& users() const { return m_users; }
    qsizetype size() const { return m_users.size(); }

private:
    UserSet m_users;
    QHash<QString, qint64> m_userNameToUserId;
};

}  // namespace storage_cache_impl
