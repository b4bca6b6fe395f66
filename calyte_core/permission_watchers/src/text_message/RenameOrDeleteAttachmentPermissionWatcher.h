#pragma once

#include "PermissionWatcher.h"

// Renaming or deleting an attachment: an active administrator, a moderator of the message's room, or the
// message's author with the right to attach or delete files in his own messages.
class RenameOrDeleteAttachmentPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    RenameOrDeleteAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId, Engine* engine,
                                              QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_attachmentId;
};
