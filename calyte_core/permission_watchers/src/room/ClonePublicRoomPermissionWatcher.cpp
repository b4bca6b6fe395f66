/*
 * Puts three tests of the source room in front of the base class's rule for creating public rooms:
 * it exists, it is public, the requester belongs to it. Only when they pass does the inherited
 * determinePermission() give the answer.
 */
#include "ClonePublicRoomPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"

ClonePublicRoomPermissionWatcher::ClonePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                   Engine* engine, QObject* parent)
    : CreatePublicRoomPermissionWatcher(requesterUserId, engine, parent, WithoutEvaluation())
    , m_roomId(roomId)
{
    // The base was constructed with WithoutEvaluation, so the evaluation waits until m_roomId is
    // set and this override is in force.
    refresh();
}

PermissionWatcher* ClonePublicRoomPermissionWatcher::clone(QObject* parent) const
{
    return new ClonePublicRoomPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission ClonePublicRoomPermissionWatcher::determinePermission() const
{
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::roomNotFound(m_roomId);
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("Only Public room can be cloned"));
    if (requesterRelation(m_roomId).isNull())
        return notMember(requesterUserId(), m_roomId);
    return CreatePublicRoomPermissionWatcher::determinePermission();
}
