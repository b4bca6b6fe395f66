#pragma once

#include "FlatSet.h"
#include "User.h"

#include <QList>
#include <QString>

// Key of the user in the entity sets.
inline qint64 entityPrimaryKey(const User& user)
{
    return user.userId();
}

// Users ascending by id, one user per id. Records are kept as given, null ones included.
class UserSet
{
public:
    UserSet() = default;
    explicit UserSet(const QList<User>& users);

    // Replaces a stored user with the same id whole.
    void insert(const User& user);
    void removeByUserId(qint64 userId);

    // A null user when there is none with that id.
    User findByUserId(qint64 userId) const;
    FlatSet<qint64> userIds() const;
    // The users of those ids that are present.
    UserSet usersByUserIds(const FlatSet<qint64>& userIds) const;
    UserSet usersByAdminRole(bool isAdmin) const;

    const QList<User>& list() const { return m_users; }
    qsizetype size() const { return m_users.size(); }
    bool isEmpty() const { return m_users.isEmpty(); }
    QList<User>::const_iterator begin() const { return m_users.cbegin(); }
    QList<User>::const_iterator end() const { return m_users.cend(); }

    // The ids only.
    QString toString() const;

private:
    QList<User> m_users;
};
