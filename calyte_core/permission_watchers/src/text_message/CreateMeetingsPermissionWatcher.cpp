/*
 * Rules out discussions first and then asks the requester's room rights.
 * CreateTextMessagePermissionWatcher consults it for messages of type Meeting and returns its
 * denial unchanged.
 */
#include "CreateMeetingsPermissionWatcher.h"

#include "Engine.h"
#include "RoomPermissions.h"

CreateMeetingsPermissionWatcher::CreateMeetingsPermissionWatcher(qint64 roomId, bool isComment, qint64 requesterUserId,
                                                                 Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_isComment(isComment)
{
    refresh();
}

PermissionWatcher* CreateMeetingsPermissionWatcher::clone(QObject* parent) const
{
    return new CreateMeetingsPermissionWatcher(m_roomId, m_isComment, requesterUserId(), engine(), parent);
}

Permission CreateMeetingsPermissionWatcher::determinePermission() const
{
    // Holds whatever the rights say: a requester with canCreateMeetings is still denied in a
    // discussion.
    if (m_isComment)
        return Permission::denied(QStringLiteral("Creating meetings in discussion is forbidden"));
    return grantedWhen(requesterRoomPermissions(m_roomId).canCreateMeetings());
}
