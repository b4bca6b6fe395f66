/*
 * Declares the SQLite-backed store of room memberships, with lookups by user, by room, by both and
 * by shared rooms.
 */
#pragma once

#include "UserToRoomRelationDao.h"

namespace storage_impl {

class DaoImplNeeds;

class UserToRoomRelationDaoImpl : public UserToRoomRelationDao
{
public:
    // Creates USER_TO_ROOM_RELATION and its indexes.
    explicit UserToRoomRelationDaoImpl(DaoImplNeeds* needs);

    void insertOrReplaceUserToRoomRelation(UserToRoomRelation const& relation) override;
    void deleteUserToRoomRelationByUserIdAndRoomId(long long userId, long long roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByUserId(long long userId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomId(long long roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(FlatSet<long long> const& roomIds) override;
    // Logs its progress every 50,000 rows.
    UserToRoomRelationSet selectAllUserToRoomRelations() override;
    UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(long long userId, long long roomId) override;
    // Ascending ids without duplicates, the given user among them even when in no room.
    QList<long long> userIdsByMutualRooms(long long userId) override;

private:
    UserToRoomRelationSet selectRelations(const char* sql, qint64 id);

    // Borrowed: nothing in this class deletes it, and every method uses it, so it must outlive
    // this object.
    DaoImplNeeds* m_needs;
};

}  // namespace storage_impl
