/*
 * Starts from the message, takes the room from it and then splits the requesters in two.
 * Administrators and moderators pass on their role, while an author needs both the right to edit
 * the message and the right to handle files in his own messages. The first part of the author's
 * test is left to UpdateTextMessagePermissionWatcher.
 */
#include "CreateAttachmentForExistingTextMessagePermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomPermissions.h"
#include "UpdateTextMessagePermissionWatcher.h"

CreateAttachmentForExistingTextMessagePermissionWatcher::CreateAttachmentForExistingTextMessagePermissionWatcher(
    qint64 textMessageId, qint64 requesterUserId, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
{
    refresh();
}

PermissionWatcher* CreateAttachmentForExistingTextMessagePermissionWatcher::clone(QObject* parent) const
{
    return new CreateAttachmentForExistingTextMessagePermissionWatcher(m_textMessageId, requesterUserId(), engine(),
                                                                       parent);
}

Permission CreateAttachmentForExistingTextMessagePermissionWatcher::determinePermission() const
{
    const TextMessage textMessage = engine()->textMessageEngine()->findTextMessageByTextMessageId(m_textMessageId);
    if (textMessage.isNull())
        return Permission::textMessageNotFound(m_textMessageId);
    const qint64 roomId = textMessage.roomId();
    // Also holds back an administrator who is not in the room, because the role is tested only
    // afterwards.
    if (requesterRelation(roomId).isNull())
        return notMember(requesterUserId(), roomId);
    // Comes before the author test, so these roles may attach to other people's messages and need
    // no edit right for their own.
    if (isActiveAdmin() || isRoomModerator(roomId))
        return Permission::granted();
    if (textMessage.userId() == requesterUserId()) {
        if (UpdateTextMessagePermissionWatcher(m_textMessageId, requesterUserId(), engine()).permission().isDenied()) {
            return Permission::denied(
                QStringLiteral("Since there is no permission to update a text message, there is no "
                               "permission to add an attachment to it."));
        }
        // The flag comes from the stored message, so the right matches where it was posted, in the
        // main thread or in a discussion.
        return grantedWhen(
            requesterRoomPermissions(roomId).canAttachOrDeleteFilesInOwnTextMessages(textMessage.isComment()));
    }
    return Permission::denied(QStringLiteral("Requester is not the owner of this text message"));
}
