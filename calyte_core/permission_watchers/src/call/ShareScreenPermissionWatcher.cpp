/*
 * Answers for one requester in one room from the screen sharing right alone; the intercom video
 * rights play no part. A clone keeps the room and requester but evaluates anew.
 */
#include "ShareScreenPermissionWatcher.h"

#include "Engine.h"
#include "RoomPermissions.h"

ShareScreenPermissionWatcher::ShareScreenPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                           QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* ShareScreenPermissionWatcher::clone(QObject* parent) const
{
    return new ShareScreenPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission ShareScreenPermissionWatcher::determinePermission() const
{
    return grantedWhen(requesterRoomPermissions(m_roomId).canShareScreen());
}
