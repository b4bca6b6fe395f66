#pragma once

#include "AttachmentDownloadTask.h"

#include <QList>

// Pending downloads, keyed by attachment id.
class AttachmentDownloadTaskDao
{
public:
    virtual ~AttachmentDownloadTaskDao() {}

    virtual void insertOrReplaceAttachmentDownloadTask(AttachmentDownloadTask const& task) = 0;
    virtual void deleteAttachmentDownloadTaskByAttachmentId(long long attachmentId) = 0;
    virtual AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(long long attachmentId) = 0;
    // In no defined order.
    virtual QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() = 0;
};
