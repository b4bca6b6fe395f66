/*
 * Decides on sending a message in up to two steps. A Meeting or an Issue must first pass the
 * watcher for its type, whose denial is returned with its reason; after that the general right to
 * send text is needed for every type. A new type with a rule of its own needs another branch
 * before that last step.
 */
#include "CreateTextMessagePermissionWatcher.h"

#include "CreateIssuesPermissionWatcher.h"
#include "CreateMeetingsPermissionWatcher.h"
#include "Engine.h"
#include "RoomPermissions.h"

// Delegates with the type Regular, so the one evaluation happens in the other constructor.
CreateTextMessagePermissionWatcher::CreateTextMessagePermissionWatcher(qint64 roomId, bool isComment,
                                                                       qint64 requesterUserId, Engine* engine,
                                                                       QObject* parent)
    : CreateTextMessagePermissionWatcher(roomId, isComment, TextMessageType::Regular, requesterUserId, engine, parent)
{
}

CreateTextMessagePermissionWatcher::CreateTextMessagePermissionWatcher(qint64 roomId, bool isComment,
                                                                       const TextMessageType& textMessageType,
                                                                       qint64 requesterUserId, Engine* engine,
                                                                       QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_isComment(isComment)
    , m_textMessageType(textMessageType)
{
    refresh();
}

PermissionWatcher* CreateTextMessagePermissionWatcher::clone(QObject* parent) const
{
    return new CreateTextMessagePermissionWatcher(m_roomId, m_isComment, m_textMessageType, requesterUserId(), engine(),
                                                  parent);
}

Permission CreateTextMessagePermissionWatcher::determinePermission() const
{
    if (m_textMessageType == TextMessageType::Meeting) {
        const Permission permission =
            CreateMeetingsPermissionWatcher(m_roomId, m_isComment, requesterUserId(), engine()).permission();
        if (permission.isDenied())
            return permission;
    } else if (m_textMessageType == TextMessageType::Issue) {
        // The comment flag is not handed on, as the issue watcher takes none; for an issue in a
        // discussion it counts only in the final test.
        const Permission permission = CreateIssuesPermissionWatcher(m_roomId, requesterUserId(), engine()).permission();
        if (permission.isDenied())
            return permission;
    }
    // A granted special type ends here too: a requester who may create issues but not send text is
    // denied.
    return grantedWhen(requesterRoomPermissions(m_roomId).canSendTextMessages(m_isComment));
}
