#pragma once

#include "UserToRoomRelationBundle.h"
#include "UserToRoomRelationDao.h"

#include <QHash>
#include <memory>

namespace storage_cache_impl {

// Told of each membership that a write through the cache removed.
class UserToRoomRelationCacheListener
{
public:
    virtual ~UserToRoomRelationCacheListener() {}
    virtual void onUserToRoomRelationDeleted(qint64 userId, qint64 roomId) = 0;
};

// Every membership in memory after the first use, with the indexes by user and by room, and per
// user the ids of the users sharing a room with it. The DAO is not owned.
class UserToRoomRelationCache : public UserToRoomRelationDao
{
public:
    explicit UserToRoomRelationCache(UserToRoomRelationDao* dao);
    ~UserToRoomRelationCache() override;

    void insertOrReplaceUserToRoomRelation(const UserToRoomRelation& relation) override;
    void deleteUserToRoomRelationByUserIdAndRoomId(long long userId, long long roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByUserId(long long userId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomId(long long roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(const FlatSet<long long>& roomIds) override;
    UserToRoomRelationSet selectAllUserToRoomRelations() override;
    UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(long long userId, long long roomId) override;
    // Like the DAO: the user's own id alone for a user in no room.
    QList<long long> userIdsByMutualRooms(long long userId) override;

    // Not owned; null for none.
    void setListener(UserToRoomRelationCacheListener* listener) { m_listener = listener; }

    UserToRoomRelationBundle* bundle();

    void clear();
    QString toString() const;

private:
    UserToRoomRelationDao* m_dao;
    UserToRoomRelationCacheListener* m_listener = nullptr;
    std::unique_ptr<UserToRoomRelationBundle> m_bundlePtr;
    QHash<qint64, FlatSet<qint64>> m_userIdToMutualRoomsUserIds;
};

}  // namespace storage_cache_impl
