/*
 * Reduces the question of speaking into a room to one effective room right of the requester.
 * IntercomPermissionUtil uses it for the rooms a user streams audio to, independently of
 * listening.
 */
#include "IntercomTalkPermissionWatcher.h"

#include "Engine.h"
#include "RoomPermissions.h"

IntercomTalkPermissionWatcher::IntercomTalkPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                             QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* IntercomTalkPermissionWatcher::clone(QObject* parent) const
{
    return new IntercomTalkPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission IntercomTalkPermissionWatcher::determinePermission() const
{
    return grantedWhen(requesterRoomPermissions(m_roomId).canIntercomTalk());
}
