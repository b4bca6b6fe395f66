/*
 * Keeps users in a list sorted by id with one entry per id, and leaves sorting, inserting, finding
 * and removing to the shared entity-set algorithms. A list from outside is brought into that form
 * first, and the later changes and selections keep it.
 */
#include "UserSet.h"

#include "EntitySetAlgorithms.h"
#include "StringUtil.h"

#include <QStringList>

UserSet::UserSet(const QList<User>& users)
    : m_users(users)
{
    sortByPrimaryKeyAndRemoveDuplicates(&m_users);
}

void UserSet::insert(const User& user)
{
    sortedInsert(&m_users, user);
}

void UserSet::removeByUserId(qint64 userId)
{
    removeByPrimaryKey(&m_users, userId);
}

User UserSet::findByUserId(qint64 userId) const
{
    const auto it = findByPrimaryKey(m_users, userId);
    // Gives a copy, so a change to the returned user reaches the set only through insert().
    return it == m_users.cend() ? User() : *it;
}

FlatSet<qint64> UserSet::userIds() const
{
    FlatSet<qint64> ids;
    for (const User& user : m_users)
        ids.insert(user.userId());
    return ids;
}

UserSet UserSet::usersByUserIds(const FlatSet<qint64>& userIds) const
{
    // The selection keeps this set's order, so it is in set form already.
    UserSet result;
    result.m_users = entitiesByPrimaryKeys(m_users, userIds.toList());
    return result;
}

UserSet UserSet::usersByAdminRole(bool isAdmin) const
{
    UserSet result;
    for (const User& user : m_users) {
        // Compares instead of testing the flag, so false selects the users who are not admins.
        if (user.isAdmin() == isAdmin)
            result.insert(user);
    }
    return result;
}

QString UserSet::toString() const
{
    QStringList ids;
    ids.reserve(m_users.size());
    for (const User& user : m_users)
        ids.append(QString::number(user.userId()));
    return StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)) + QLatin1Char('[')
        + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}
