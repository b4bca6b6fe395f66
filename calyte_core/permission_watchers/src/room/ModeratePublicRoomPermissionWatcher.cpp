/*
 * Narrows the requester down step by step: active, in an existing room, a member of it, and
 * finally holder of a suitable role. RemoveUserFromPublicRoomPermissionWatcher builds on this
 * answer, so a change to these tests also changes who may remove others.
 */
#include "ModeratePublicRoomPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"

ModeratePublicRoomPermissionWatcher::ModeratePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                         Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* ModeratePublicRoomPermissionWatcher::clone(QObject* parent) const
{
    return new ModeratePublicRoomPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission ModeratePublicRoomPermissionWatcher::determinePermission() const
{
    const User user = requester();
    // Covers moderators too: one who is not active stops here whatever his flag says.
    const Permission active = activeRequesterCheck(user);
    if (active.isDenied())
        return active;
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::roomNotFound(m_roomId);
    // Runs before the role test on purpose of order: an administrator without a relation to the
    // room is denied as a non-member.
    const UserToRoomRelation relation = requesterRelation(m_roomId);
    if (relation.isNull())
        return notMember(requesterUserId(), m_roomId);
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("The meeting room type expected."));
    if (relation.properties().isModerator() || isActiveAdmin(user))
        return Permission::granted();
    return Permission::denied(QStringLiteral("Moderator or admin rights required"));
}
