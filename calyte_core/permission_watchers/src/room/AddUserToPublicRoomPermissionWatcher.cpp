/*
 * Decides whether the requester may add a target user to a public room. It first settles whether
 * he may add at all, as moderator, active administrator or by adding himself, using short-lived
 * watchers for the moderator and self-add rules. Only then does it check the target, the room, its
 * type and an existing membership.
 */
#include "AddUserToPublicRoomPermissionWatcher.h"

#include "CanUserSelfAddToRoomPermissionWatcher.h"
#include "Engine.h"
#include "ModeratePublicRoomPermissionWatcher.h"

AddUserToPublicRoomPermissionWatcher::AddUserToPublicRoomPermissionWatcher(qint64 targetUserId, qint64 roomId,
                                                                           qint64 requesterUserId, Engine* engine,
                                                                           bool skipUserCheck, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
    , m_roomId(roomId)
    , m_skipUserCheck(skipUserCheck)
{
    refresh();
}

PermissionWatcher* AddUserToPublicRoomPermissionWatcher::clone(QObject* parent) const
{
    return new AddUserToPublicRoomPermissionWatcher(m_targetUserId, m_roomId, requesterUserId(), engine(),
                                                    m_skipUserCheck, parent);
}

Permission AddUserToPublicRoomPermissionWatcher::determinePermission() const
{
    bool mayAdd = ModeratePublicRoomPermissionWatcher(m_roomId, requesterUserId(), engine()).permission().isGranted() ||
        isActiveAdmin();
    // Self-adding needs no membership; the inner reasons are not passed on.
    if (!mayAdd && m_targetUserId == requesterUserId()) {
        // The self-add watcher is asked only after the requester has passed the active check.
        mayAdd = activeRequesterCheck(requester()).isGranted() &&
            CanUserSelfAddToRoomPermissionWatcher(m_roomId, requesterUserId(), engine()).permission().isGranted();
    }
    // Stands before the lookups, so a requester without the right gets the same denial whether or
    // not the user and room exist.
    if (!mayAdd)
        return Permission::denied();
    // With m_skipUserCheck set, an unknown target isn't reported here and the room checks still
    // follow.
    if (!m_skipUserCheck && engine()->userEngine()->findUserByUserId(m_targetUserId).isNull())
        return Permission::denied(QStringLiteral("User is not exists"), Permission::Cause::NotFound,
                                  Permission::userNotFound(m_targetUserId).clientReason());
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::denied(QStringLiteral("Room is not exists"), Permission::Cause::NotFound,
                                  Permission::roomNotFound(m_roomId).clientReason());
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("RoomType is not Public"));
    // An existing relation denies even a moderator or administrator, so a grant implies that none
    // was found at evaluation.
    if (!engine()
             ->userToRoomRelationEngine()
             ->findUserToRoomRelationByUserIdAndRoomId(m_targetUserId, m_roomId)
             .isNull())
        return Permission::denied(QStringLiteral("User is already in Room"));
    return Permission::granted();
}
