/*
 * Reduces the question of receiving camera video from a room to one effective room right of the
 * requester. IntercomPermissionUtil uses it for the rooms a user receives cameras from, separately
 * from the right to stream.
 */
#include "IntercomWatchVideoPermissionWatcher.h"

#include "Engine.h"
#include "RoomPermissions.h"

IntercomWatchVideoPermissionWatcher::IntercomWatchVideoPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                         Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* IntercomWatchVideoPermissionWatcher::clone(QObject* parent) const
{
    return new IntercomWatchVideoPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission IntercomWatchVideoPermissionWatcher::determinePermission() const
{
    return grantedWhen(requesterRoomPermissions(m_roomId).canIntercomWatchVideo());
}
