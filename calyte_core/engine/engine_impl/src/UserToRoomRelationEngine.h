/*
 * Abstract contract for who belongs to which room. Relations can be deleted for a whole user, a
 * whole room or one exact pair, and lookups give either bare id sets or full relation records. The
 * storage and any events are left to the implementing class.
 */
#pragma once

#include "FlatSet.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationSet.h"

#include <QObject>

// Room memberships, keyed by (user id, room id).
class UserToRoomRelationEngine : public QObject
{
    Q_OBJECT

public:
    explicit UserToRoomRelationEngine(QObject* parent)
        : QObject(parent)
    {
    }

    virtual void createUserToRoomRelation(const UserToRoomRelation& relation) = 0;
    virtual void updateUserToRoomRelation(const UserToRoomRelation& relation) = 0;
    virtual void deleteUserToRoomRelationsByUserId(qint64 userId) = 0;
    // RoomEngineImpl::deleteRoomByRoomId calls this after the room's messages are deleted and
    // before the room row is, having read the member ids beforehand for its own event.
    virtual void deleteUserToRoomRelationsByRoomId(qint64 roomId) = 0;
    virtual void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    virtual FlatSet<qint64> roomIdsByUserId(qint64 userId) const = 0;
    virtual FlatSet<qint64> userIdsByRoomId(qint64 roomId) const = 0;
    virtual FlatSet<qint64> userIdsByMutualRooms(qint64 userId) const = 0;
    virtual UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) const = 0;
    virtual UserToRoomRelationSet userToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds) const = 0;
    virtual UserToRoomRelationSet userToRoomRelationsByUserId(qint64 userId) const = 0;
    virtual UserToRoomRelationSet userToRoomRelationsByRoomId(qint64 roomId) const = 0;
    virtual FlatSet<qint64> moderatorUserIdsByRoomId(qint64 roomId) const = 0;
    virtual UserToRoomRelationSet allUserToRoomRelations() const = 0;
};
