/*
 * Needs only the requester's relation to the room and his status, and looks up neither the room
 * itself nor its type.
 */
#include "ReadRoomContentPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"

ReadRoomContentPermissionWatcher::ReadRoomContentPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                   Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* ReadRoomContentPermissionWatcher::clone(QObject* parent) const
{
    return new ReadRoomContentPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission ReadRoomContentPermissionWatcher::determinePermission() const
{
    // Membership comes first, so an inactive outsider is told that he is not a member.
    if (requesterRelation(m_roomId).isNull())
        return notMember(requesterUserId(), m_roomId);
    return activeRequesterCheck(requester());
}
