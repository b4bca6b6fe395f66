#pragma once

#include "FlatSet.h"
#include "PermissionWatcher.h"

// Reading attachments (records, chunks, thumbnails): an Active member of each attachment's room.
// The ids are examined in ascending order; the first that fails gives the answer.
class DownloadAttachmentPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    DownloadAttachmentPermissionWatcher(const FlatSet<qint64>& attachmentIds, qint64 requesterUserId, Engine* engine,
                                        QObject* parent = nullptr);
    DownloadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId, Engine* engine,
                                        QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    FlatSet<qint64> m_attachmentIds;
};
