#pragma once

#include "User.h"

#include <QList>

// Users on their way to a client, with the filters that strip what the client may not see.
class UserList : public QList<User>
{
public:
    UserList() = default;
    UserList(const QList<User>& users)
        : QList<User>(users)
    {
    }

    // Every record loses its password hash; null records stay null.
    void clearPasswordHashesForAllUsers();
    // Every record but those of the exempt ids loses its personal details (names, date of birth,
    // job, contact lists); permissions and account flags stay. The e-mail list keeps one empty
    // entry, as clients expect a first address.
    void clearPersonalDetailsForAllUsers(const QList<qint64>& exemptUserIds);
};
