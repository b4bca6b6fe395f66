/*
 * Grants when both the room and the requester's relation to it can be found, and asks for neither
 * an active status nor a role. The event handler narrows re-evaluation to four event types, takes
 * the room id out of the event and refreshes only when it is this watcher's room.
 */
#include "SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "EngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"

#include <QDebug>

SetRoomPinnedOrArchivedOrMutedPermissionWatcher::SetRoomPinnedOrArchivedOrMutedPermissionWatcher(qint64 roomId,
                                                                                                 qint64 requesterUserId,
                                                                                                 Engine* engine,
                                                                                                 QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* SetRoomPinnedOrArchivedOrMutedPermissionWatcher::clone(QObject* parent) const
{
    return new SetRoomPinnedOrArchivedOrMutedPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission SetRoomPinnedOrArchivedOrMutedPermissionWatcher::determinePermission() const
{
    // Both denials write their cause to the log and return a Permission without a reason, so the
    // caller cannot tell them apart.
    if (engine()->roomEngine()->findRoomByRoomId(m_roomId).isNull()) {
        qCritical() << EngineError::msgRoomNotFoundByRoomId(m_roomId);
        return Permission::denied();
    }
    if (requesterRelation(m_roomId).isNull()) {
        qCritical() << EngineError::msgUserToRoomRelationNotFound(requesterUserId(), m_roomId);
        return Permission::denied();
    }
    return Permission::granted();
}

// Does not call the base handler. If determinePermission() comes to depend on other data, such as
// the user's status, the matching event types must be added here.
void SetRoomPinnedOrArchivedOrMutedPermissionWatcher::onEngineEvent(const EngineEvent& event)
{
    qint64 roomId = 0;
    // Each cast relies on the type value to tell the concrete event class, so a case and its cast
    // have to be changed together.
    switch (event.type().value()) {
    case EngineEventType::UserToRoomRelationCreated:
        roomId = static_cast<const UserToRoomRelationCreatedEngineEvent&>(event).roomId();
        break;
    case EngineEventType::UserToRoomRelationUpdated:
        roomId = static_cast<const UserToRoomRelationUpdatedEngineEvent&>(event).roomId();
        break;
    case EngineEventType::UserToRoomRelationDeleted:
        roomId = static_cast<const UserToRoomRelationDeletedEngineEvent&>(event).roomId();
        break;
    case EngineEventType::RoomDeleted:
        roomId = static_cast<const RoomDeletedEngineEvent&>(event).roomId();
        break;
    default:
        return;
    }
    // Compares the room only, so a change to another member's relation in this room also
    // refreshes.
    if (roomId == m_roomId)
        refresh();
}
