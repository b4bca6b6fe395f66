/*
 * Decides whether the requester may open a private room, first ruling out a room with himself and
 * then asking for his global right.
 */
#include "CreatePrivateRoomPermissionWatcher.h"

#include "Engine.h"
#include "GlobalPermissions.h"

CreatePrivateRoomPermissionWatcher::CreatePrivateRoomPermissionWatcher(qint64 otherUserId, qint64 requesterUserId,
                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_otherUserId(otherUserId)
{
    refresh();
}

PermissionWatcher* CreatePrivateRoomPermissionWatcher::clone(QObject* parent) const
{
    return new CreatePrivateRoomPermissionWatcher(m_otherUserId, requesterUserId(), engine(), parent);
}

Permission CreatePrivateRoomPermissionWatcher::determinePermission() const
{
    // Comes before the right, so holding it doesn't help here. With other user -1 and requester 7
    // the ids differ and the right alone decides.
    if (m_otherUserId == requesterUserId())
        return Permission::denied(QStringLiteral("Private chat with yourself"));
    return grantedWhen(requesterGlobalPermissions().canCreatePrivateRoom());
}
