/*
 * Answers whether a user may delete one text message. The message is loaded first, because its
 * room, author and comment flag feed the checks after it. Administrators and the room's moderators
 * pass at once, without the membership that editing asks of an administrator; the author is held
 * to his room right.
 */
#include "DeleteTextMessagePermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomPermissions.h"

DeleteTextMessagePermissionWatcher::DeleteTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
{
    refresh();
}

PermissionWatcher* DeleteTextMessagePermissionWatcher::clone(QObject* parent) const
{
    return new DeleteTextMessagePermissionWatcher(m_textMessageId, requesterUserId(), engine(), parent);
}

Permission DeleteTextMessagePermissionWatcher::determinePermission() const
{
    const TextMessage textMessage = engine()->textMessageEngine()->findTextMessageByTextMessageId(m_textMessageId);
    if (textMessage.isNull())
        return Permission::textMessageNotFound(m_textMessageId);
    if (isActiveAdmin() || isRoomModerator(textMessage.roomId()))
        return Permission::granted();
    // The right is looked up separately for comments and main-thread messages, so one author can
    // get different answers within the same room.
    if (textMessage.userId() == requesterUserId()) {
        return grantedWhen(
            requesterRoomPermissions(textMessage.roomId()).canEditOrDeleteOwnTextMessages(textMessage.isComment()));
    }
    return Permission::denied(QStringLiteral("Requester is not the owner of this text message"));
}
