#pragma once

#include "PermissionWatcher.h"

// Writing an attachment's chunks, state and checksum: a member with a file right in the attachment's room who
// is the author of its message, a moderator of the room or an active administrator.
class UploadAttachmentPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    UploadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId, Engine* engine,
                                      QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_attachmentId;
};
