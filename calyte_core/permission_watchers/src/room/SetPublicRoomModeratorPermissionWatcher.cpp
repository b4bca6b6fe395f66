/*
 * Decides on a change of the moderator flag in three stages: the requester's right to make it, the
 * kind of room, and the effect on the target. The target must be a member and the request must
 * really change his flag. Taking the role away is then tried on a local set of moderator ids, and
 * nothing is stored by the evaluation.
 */
#include "SetPublicRoomModeratorPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"

SetPublicRoomModeratorPermissionWatcher::SetPublicRoomModeratorPermissionWatcher(qint64 roomId, qint64 targetUserId,
                                                                                 bool isModerator,
                                                                                 qint64 requesterUserId, Engine* engine,
                                                                                 QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_targetUserId(targetUserId)
    , m_isModerator(isModerator)
{
    refresh();
}

PermissionWatcher* SetPublicRoomModeratorPermissionWatcher::clone(QObject* parent) const
{
    return new SetPublicRoomModeratorPermissionWatcher(m_roomId, m_targetUserId, m_isModerator, requesterUserId(),
                                                       engine(), parent);
}

Permission SetPublicRoomModeratorPermissionWatcher::determinePermission() const
{
    // Precedes the role test, so an administrator must belong to the room as well.
    const UserToRoomRelation relation = requesterRelation(m_roomId);
    if (relation.isNull())
        return notMember(requesterUserId(), m_roomId);
    const User user = requester();
    // isActiveAdmin covers the status of an administrator; a moderator must be Active as well.
    const bool isActiveModerator = relation.properties().isModerator() && activeRequesterCheck(user).isGranted();
    if (!isActiveAdmin(user) && !isActiveModerator)
        return Permission::denied(QStringLiteral("Room moderator or Admin privilege required"));
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::roomNotFound(m_roomId);
    if (room.roomType() == RoomType::Private)
        return Permission::denied(QStringLiteral("Cannot set moderator for private room."));
    UserToRoomRelationEngine* relationEngine = engine()->userToRoomRelationEngine();
    const UserToRoomRelation targetRelation =
        relationEngine->findUserToRoomRelationByUserIdAndRoomId(m_targetUserId, m_roomId);
    if (targetRelation.isNull())
        return notMember(m_targetUserId, m_roomId);
    // Requests without effect are denied: true for a moderator, false for an ordinary member. Past
    // both tests, m_isModerator is the opposite of the target's present flag.
    const bool isTargetModerator = targetRelation.properties().isModerator();
    if (isTargetModerator && m_isModerator)
        return Permission::denied(QStringLiteral("The target user is already moderator"));
    if (!isTargetModerator && !m_isModerator)
        return Permission::denied(QStringLiteral("The target user is already not moderator"));
    // Giving the role cannot leave the room without a moderator, so only taking it needs this
    // test.
    if (!m_isModerator) {
        FlatSet<qint64> remainingModeratorIds = relationEngine->moderatorUserIdsByRoomId(m_roomId);
        // With moderators 4 and 9, taking the role from 4 leaves 9 and passes; with 4 alone the
        // set becomes empty and the request is denied.
        remainingModeratorIds.remove(m_targetUserId);
        if (remainingModeratorIds.isEmpty())
            return Permission::denied(QStringLiteral("Cannot disable the last moderator in this room."));
    }
    return Permission::granted();
}
