#pragma once

#include "UserDao.h"
#include "UserMap.h"

#include <memory>

namespace storage_cache_impl {

// Every user in memory after the first use, kept right by the writes made through this cache.
// The DAO is not owned.
class UserCache : public UserDao
{
public:
    explicit UserCache(UserDao* dao);
    ~UserCache() override;

    long long nextUserId() override;
    void insertOrReplaceUser(const User& user) override;
    void deleteUserByUserId(long long userId) override;
    User findUserByUserId(long long userId) override;
    User findUserByUserName(const QString& userName) override;
    UserSet selectAllUsers() override;
    UserSet selectUsersByAdminRole(bool isAdmin) override;

    void clear();
    QString toString() const;

private:
    UserMap* userMap();

    UserDao* m_dao;
    std::unique_ptr<UserMap> m_userMapPtr;
};

}  // namespace storage_cache_impl
