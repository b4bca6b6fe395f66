/*
 * Reduces the question of sending camera video into a room to one effective room right of the
 * requester. IntercomPermissionUtil uses it for the rooms a user streams his camera to, separately
 * from the right to watch.
 */
#include "IntercomStreamVideoPermissionWatcher.h"

#include "Engine.h"
#include "RoomPermissions.h"

IntercomStreamVideoPermissionWatcher::IntercomStreamVideoPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                           Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* IntercomStreamVideoPermissionWatcher::clone(QObject* parent) const
{
    return new IntercomStreamVideoPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission IntercomStreamVideoPermissionWatcher::determinePermission() const
{
    return grantedWhen(requesterRoomPermissions(m_roomId).canIntercomStreamVideo());
}
