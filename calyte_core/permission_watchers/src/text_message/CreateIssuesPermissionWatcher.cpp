/*
 * Turns a single room right of the requester into a Permission; CreateTextMessagePermissionWatcher
 * asks it before allowing a message of type Issue.
 */
#include "CreateIssuesPermissionWatcher.h"

#include "Engine.h"
#include "RoomPermissions.h"

CreateIssuesPermissionWatcher::CreateIssuesPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                             QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* CreateIssuesPermissionWatcher::clone(QObject* parent) const
{
    return new CreateIssuesPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission CreateIssuesPermissionWatcher::determinePermission() const
{
    // Membership is not tested separately; requesterRoomPermissions() supplies all that is decided
    // on.
    return grantedWhen(requesterRoomPermissions(m_roomId).canCreateIssues());
}
