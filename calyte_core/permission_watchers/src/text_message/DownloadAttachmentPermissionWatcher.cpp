/*
 * Gives one answer for a whole set of attachments. The requester is checked once, then each id is
 * resolved to its room and his membership there is looked up. Administrators and moderators get no
 * exception: without a relation to the room they are refused as well.
 */
#include "DownloadAttachmentPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"

DownloadAttachmentPermissionWatcher::DownloadAttachmentPermissionWatcher(const FlatSet<qint64>& attachmentIds,
                                                                         qint64 requesterUserId, Engine* engine,
                                                                         QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentIds(attachmentIds)
{
    refresh();
}

// The set constructor already calls refresh(), so nothing is left to do here.
DownloadAttachmentPermissionWatcher::DownloadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId,
                                                                         Engine* engine, QObject* parent)
    : DownloadAttachmentPermissionWatcher(FlatSet<qint64>{attachmentId}, requesterUserId, engine, parent)
{
}

PermissionWatcher* DownloadAttachmentPermissionWatcher::clone(QObject* parent) const
{
    return new DownloadAttachmentPermissionWatcher(m_attachmentIds, requesterUserId(), engine(), parent);
}

Permission DownloadAttachmentPermissionWatcher::determinePermission() const
{
    const Permission active = activeRequesterCheck(requester());
    if (active.isDenied())
        return active;
    // With ids 3 and 7, a missing 3 ends the loop and 7 is not looked up. An empty set is granted
    // once the requester has passed.
    for (qint64 attachmentId : m_attachmentIds) {
        const Attachment attachment = engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
        if (attachment.isNull())
            return Permission::attachmentNotFound(attachmentId);
        if (requesterRelation(attachment.roomId()).isNull()) {
            return notMember(requesterUserId(), attachment.roomId());
        }
    }
    return Permission::granted();
}
