#include "UserList.h"

void UserList::clearPasswordHashesForAllUsers()
{
    for (User& user : *this) {
        if (user.isNull()) {
            user = User();
            continue;
        }
        user = User(user.userId(), user.userName(), QString(), user.status(), user.isAdmin(), user.properties(),
                    user.createdUtcMillis(), user.lastModifiedUtcMillis());
    }
}

void UserList::clearPersonalDetailsForAllUsers(const QList<qint64>& exemptUserIds)
{
    for (User& user : *this) {
        if (exemptUserIds.contains(user.userId()))
            continue;
        if (user.isNull()) {
            user = User();
            continue;
        }
        UserProperties cleared;
        cleared.setEmailAddress(QString());
        cleared.setPersonalGlobalPermissions(user.properties().personalGlobalPermissions());
        cleared.setUserForcedToChangeItsPassword(user.properties().isUserForcedToChangeItsPassword());
        cleared.setUserFromDirectoryServer(user.properties().isUserFromDirectoryServer());
        user = User(user.userId(), user.userName(), user.passwordHash(), user.status(), user.isAdmin(), cleared,
                    user.createdUtcMillis(), user.lastModifiedUtcMillis());
    }
}
