/*
 * Guards the writing of an attachment's content with two conditions that must both hold. The
 * requester needs a file right in the room, and he must be the message's author, an active
 * administrator or a room moderator. The right is tested first, so a role does not replace it here
 * as it does for renaming or deleting.
 */
#include "UploadAttachmentPermissionWatcher.h"

#include "Engine.h"
#include "RoomPermissions.h"

UploadAttachmentPermissionWatcher::UploadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId,
                                                                     Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentId(attachmentId)
{
    refresh();
}

PermissionWatcher* UploadAttachmentPermissionWatcher::clone(QObject* parent) const
{
    return new UploadAttachmentPermissionWatcher(m_attachmentId, requesterUserId(), engine(), parent);
}

Permission UploadAttachmentPermissionWatcher::determinePermission() const
{
    Attachment attachment;
    TextMessage textMessage;
    const Permission found = findAttachmentWithTextMessage(m_attachmentId, &attachment, &textMessage);
    if (found.isDenied())
        return found;
    const RoomPermissions permissions = requesterRoomPermissions(attachment.roomId());
    const bool isComment = textMessage.isComment();
    // Either right is enough, each taken for comments or for the main thread as the message
    // requires. Anything other than Granted counts as missing.
    if (permissions.canAttachOrDeleteFilesInOwnTextMessages(isComment) != PermissionState::Granted &&
        permissions.canSendFilesIntoRoom(isComment) != PermissionState::Granted) {
        return Permission::denied();
    }
    // A file right alone would let any member write into another member's upload.
    if (textMessage.userId() == requesterUserId() || isActiveAdmin() || isRoomModerator(attachment.roomId()))
        return Permission::granted();
    return Permission::denied(QStringLiteral("The requester user is not the owner of this attachment"));
}
