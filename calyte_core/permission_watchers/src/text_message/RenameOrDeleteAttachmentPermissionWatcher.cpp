/*
 * Judges the requester against the message that carries the attachment: its author counts as the
 * attachment's owner. The lookup yields both records, roles are tried next, and the author's file
 * right comes last. Moving an attachment asks this same watcher about the removal.
 */
#include "RenameOrDeleteAttachmentPermissionWatcher.h"

#include "Engine.h"
#include "RoomPermissions.h"

RenameOrDeleteAttachmentPermissionWatcher::RenameOrDeleteAttachmentPermissionWatcher(qint64 attachmentId,
                                                                                     qint64 requesterUserId,
                                                                                     Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentId(attachmentId)
{
    refresh();
}

PermissionWatcher* RenameOrDeleteAttachmentPermissionWatcher::clone(QObject* parent) const
{
    return new RenameOrDeleteAttachmentPermissionWatcher(m_attachmentId, requesterUserId(), engine(), parent);
}

Permission RenameOrDeleteAttachmentPermissionWatcher::determinePermission() const
{
    Attachment attachment;
    TextMessage textMessage;
    // Both records are filled through the pointers, so a denial has to return before they are
    // read.
    const Permission found = findAttachmentWithTextMessage(m_attachmentId, &attachment, &textMessage);
    if (found.isDenied())
        return found;
    if (isActiveAdmin() || isRoomModerator(textMessage.roomId()))
        return Permission::granted();
    // This right concerns files, not text: being allowed to edit the message does not settle it.
    if (textMessage.userId() == requesterUserId()) {
        return grantedWhen(requesterRoomPermissions(attachment.roomId())
                               .canAttachOrDeleteFilesInOwnTextMessages(textMessage.isComment()));
    }
    return Permission::denied(QStringLiteral("The requester user is not the owner of this attachment"));
}
