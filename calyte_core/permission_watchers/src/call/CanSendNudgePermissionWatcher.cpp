/*
 * Answers for one requester in one room by turning a single effective room right into a
 * permission. The room id is fixed at construction and carried over by clone().
 */
#include "CanSendNudgePermissionWatcher.h"

#include "Engine.h"
#include "RoomPermissions.h"

CanSendNudgePermissionWatcher::CanSendNudgePermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                             QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    // Stays last: m_roomId must be set before the evaluation reads it.
    refresh();
}

PermissionWatcher* CanSendNudgePermissionWatcher::clone(QObject* parent) const
{
    return new CanSendNudgePermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission CanSendNudgePermissionWatcher::determinePermission() const
{
    return grantedWhen(requesterRoomPermissions(m_roomId).canSendNudge());
}
