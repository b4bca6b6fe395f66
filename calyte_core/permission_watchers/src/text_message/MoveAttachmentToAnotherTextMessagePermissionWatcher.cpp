/*
 * Joins the answers of two other watchers: may the requester take the attachment from its present
 * message, and may he add one to the target. Both are temporaries, built for the same requester,
 * asked once and dropped, so a change to either rule takes effect here without an edit.
 */
#include "MoveAttachmentToAnotherTextMessagePermissionWatcher.h"

#include "CreateAttachmentForExistingTextMessagePermissionWatcher.h"
#include "Engine.h"
#include "RenameOrDeleteAttachmentPermissionWatcher.h"

MoveAttachmentToAnotherTextMessagePermissionWatcher::MoveAttachmentToAnotherTextMessagePermissionWatcher(
    qint64 attachmentId, qint64 targetTextMessageId, qint64 requesterUserId, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentId(attachmentId)
    , m_targetTextMessageId(targetTextMessageId)
{
    refresh();
}

PermissionWatcher* MoveAttachmentToAnotherTextMessagePermissionWatcher::clone(QObject* parent) const
{
    return new MoveAttachmentToAnotherTextMessagePermissionWatcher(m_attachmentId, m_targetTextMessageId,
                                                                   requesterUserId(), engine(), parent);
}

Permission MoveAttachmentToAnotherTextMessagePermissionWatcher::determinePermission() const
{
    const bool mayRemove =
        RenameOrDeleteAttachmentPermissionWatcher(m_attachmentId, requesterUserId(), engine()).permission().isGranted();
    // Asked even when the removal was refused; neither answer depends on the other, so their order
    // is free.
    const bool mayAdd =
        CreateAttachmentForExistingTextMessagePermissionWatcher(m_targetTextMessageId, requesterUserId(), engine())
            .permission()
            .isGranted();
    return mayRemove && mayAdd ? Permission::granted() : Permission::denied();
}
