/*
 * Looks the room up on each evaluation and decides from its type, the requester's administrator
 * standing and the room's own flag, in that order. The type test precedes the administrator test,
 * so an administrator too is denied for a room that is not public.
 */
#include "CanUserSelfAddToRoomPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"

CanUserSelfAddToRoomPermissionWatcher::CanUserSelfAddToRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                             Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* CanUserSelfAddToRoomPermissionWatcher::clone(QObject* parent) const
{
    return new CanUserSelfAddToRoomPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission CanUserSelfAddToRoomPermissionWatcher::determinePermission() const
{
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::roomNotFound(m_roomId);
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("Only RoomType::Public is allowed"));
    // Spares an administrator the flag; for everybody else the flag alone decides.
    if (isActiveAdmin())
        return Permission::granted();
    return room.properties().canUserSelfAddToThisRoom() ? Permission::granted() : Permission::denied();
}
