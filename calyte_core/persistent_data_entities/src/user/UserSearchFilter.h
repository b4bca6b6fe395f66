#pragma once

#include "User.h"

#include <QList>
#include <QString>

// Picks the users whose user name or display name holds a search phrase, best match first.
class UserSearchFilter
{
public:
    // At most maxCount users, by ascending distance; order among equal distances is not fixed.
    // A phrase of blanks matches nobody. Password hashes are left in; callers clear them.
    static QList<User> filteredAndSortedBySearchPhrase(const QList<User>& users, const QString& searchPhrase,
                                                       int maxCount);
    // Where the phrase first occurs, ignoring case: in the user name if there, else in the
    // display name; -1 when in neither.
    static int distance(const User& user, const QString& phrase);
};
