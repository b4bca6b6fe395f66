#pragma once

#include "FlatSet.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationSet.h"

#include <QList>

// Stored room memberships, keyed by (user id, room id).
class UserToRoomRelationDao
{
public:
    virtual ~UserToRoomRelationDao() {}

    virtual void insertOrReplaceUserToRoomRelation(UserToRoomRelation const& relation) = 0;
    virtual void deleteUserToRoomRelationByUserIdAndRoomId(long long userId, long long roomId) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByUserId(long long userId) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByRoomId(long long roomId) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(FlatSet<long long> const& roomIds) = 0;
    virtual UserToRoomRelationSet selectAllUserToRoomRelations() = 0;
    virtual UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(long long userId, long long roomId) = 0;
    // Distinct and ascending; always holds the user's own id, also when the user is in no room.
    virtual QList<long long> userIdsByMutualRooms(long long userId) = 0;
};
