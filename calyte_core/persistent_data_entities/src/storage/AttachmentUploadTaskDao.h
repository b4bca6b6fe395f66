#pragma once

#include "AttachmentUploadTask.h"

#include <QList>

// Pending uploads, keyed by attachment id.
class AttachmentUploadTaskDao
{
public:
    virtual ~AttachmentUploadTaskDao() {}

    virtual void insertOrReplaceAttachmentUploadTask(AttachmentUploadTask const& task) = 0;
    virtual void deleteAttachmentUploadTaskByAttachmentId(long long attachmentId) = 0;
    virtual AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(long long attachmentId) = 0;
    // In no defined order.
    virtual QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() = 0;
};
