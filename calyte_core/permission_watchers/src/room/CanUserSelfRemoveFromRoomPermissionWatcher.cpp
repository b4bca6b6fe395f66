/*
 * Judges leaving by room type first and by the requester's role second, and falls back on the
 * room's flag when neither role applies. RemoveUserFromPublicRoomPermissionWatcher consults it
 * when target and requester are the same user.
 */
#include "CanUserSelfRemoveFromRoomPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"

CanUserSelfRemoveFromRoomPermissionWatcher::CanUserSelfRemoveFromRoomPermissionWatcher(qint64 roomId,
                                                                                       qint64 requesterUserId,
                                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* CanUserSelfRemoveFromRoomPermissionWatcher::clone(QObject* parent) const
{
    return new CanUserSelfRemoveFromRoomPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission CanUserSelfRemoveFromRoomPermissionWatcher::determinePermission() const
{
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::roomNotFound(m_roomId);
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("Only RoomType::Public is allowed"));
    // Either role passes even with the flag cleared. Whether the moderator is the last one is not
    // tested here; the removing watcher does that itself.
    if (isRoomModerator(m_roomId) || isActiveAdmin())
        return Permission::granted();
    return room.properties().canUserSelfRemoveFromThisRoom() ? Permission::granted() : Permission::denied();
}
