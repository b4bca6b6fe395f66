#pragma once

#include "UserDao.h"

namespace storage_impl {

class DaoImplNeeds;

class UserDaoImpl : public UserDao
{
public:
    // Creates USER and its indexes.
    explicit UserDaoImpl(DaoImplNeeds* needs);

    long long nextUserId() override;
    // Inserts or updates by user id; a name that another user holds fails with a constraint
    // error, and no other user's row is ever replaced.
    void insertOrReplaceUser(User const& user) override;
    void deleteUserByUserId(long long userId) override;
    User findUserByUserId(long long userId) override;
    User findUserByUserName(QString const& userName) override;
    UserSet selectAllUsers() override;
    UserSet selectUsersByAdminRole(bool isAdmin) override;

private:
    UserSet selectUsers(const char* sql);

    DaoImplNeeds* m_needs;
};

}  // namespace storage_impl
