#pragma once

#include "User.h"
#include "UserSet.h"

#include <QString>

// Stored user accounts. Finds give a null user when nothing matches; failures throw
// DataLayerException.
class UserDao
{
public:
    virtual ~UserDao() {}

    // A fresh id that was never handed out.
    virtual long long nextUserId() = 0;
    virtual void insertOrReplaceUser(User const& user) = 0;
    virtual void deleteUserByUserId(long long userId) = 0;
    virtual User findUserByUserId(long long userId) = 0;
    // Exact, case-sensitive match.
    virtual User findUserByUserName(QString const& userName) = 0;
    virtual UserSet selectAllUsers() = 0;
    virtual UserSet selectUsersByAdminRole(bool isAdmin) = 0;
};
