/*
 * Checks the requester's status, then the room, then the requester's role, and the order decides
 * which reason a denial carries. An inactive requester is turned away before the room is even
 * looked up.
 */
#include "DeleteRoomPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"

DeleteRoomPermissionWatcher::DeleteRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                         QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* DeleteRoomPermissionWatcher::clone(QObject* parent) const
{
    return new DeleteRoomPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission DeleteRoomPermissionWatcher::determinePermission() const
{
    const User user = requester();
    const Permission active = activeRequesterCheck(user);
    if (active.isDenied())
        return active;
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::roomNotFound(m_roomId);
    // The status has already been checked, so isAdmin() is enough. Standing before the membership
    // lookup, this lets an administrator delete a room he is not in.
    if (user.isAdmin())
        return Permission::granted();
    const UserToRoomRelation relation = requesterRelation(m_roomId);
    if (relation.isNull())
        return notMember(requesterUserId(), m_roomId);
    // Membership alone suffices here; the moderator flag matters only for public rooms.
    if (room.roomType() == RoomType::Private)
        return Permission::granted();
    if (room.roomType() == RoomType::Public && relation.properties().isModerator())
        return Permission::granted();
    return Permission::denied(QStringLiteral("Unhandled RoomType:") + room.roomType().name());
}
