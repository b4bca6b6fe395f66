#include "RenameOrDeleteAttachmentPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomPermissions.h"

RenameOrDeleteAttachmentPermissionWatcher::RenameOrDeleteAttachmentPermissionWatcher(qint64 attachmentId,
                                                                                     qint64 requesterUserId,
                                                                                     Engine* engine,
                                                                                     QObject* parent)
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
    const Attachment attachment = engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull())
        return Permission::denied(EngineError::msgAttachmentNotFoundByAttachmentId(m_attachmentId));
    const TextMessage textMessage =
        engine()->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (textMessage.isNull())
        return Permission::denied(EngineError::msgTextMessageNotFoundByTextMessageId(attachment.textMessageId()));
    if (isActiveAdmin() || isRoomModerator(textMessage.roomId()))
        return Permission::granted();
    if (textMessage.userId() == requesterUserId()) {
        return grantedWhen(requesterRoomPermissions(attachment.roomId())
                               .canAttachOrDeleteFilesInOwnTextMessages(textMessage.isComment()));
    }
    return Permission::denied(QStringLiteral("The requester user is not the owner of this attachment"));
}
