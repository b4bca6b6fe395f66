/*
 * Abstract access to upload tasks, looked up and deleted by attachment id rather than by a task
 * id; as with downloads, the engineEvent signal comes from the implementation.
 */
#pragma once

#include "AttachmentUploadTask.h"
#include "FlatSet.h"

#include <QList>
#include <QObject>

// Pending uploads of attachment files, one per attachment.
class AttachmentUploadTaskEngine : public QObject
{
    Q_OBJECT

public:
    explicit AttachmentUploadTaskEngine(QObject* parent)
        : QObject(parent)
    {
    }

    // Returns nothing, so a caller reads the task back through
    // findAttachmentUploadTaskByAttachmentId.
    virtual void createAttachmentUploadTask(const AttachmentUploadTask& task) = 0;
    virtual void updateAttachmentUploadTask(const AttachmentUploadTask& task) = 0;
    virtual void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual void deleteAttachmentUploadTasksByAttachmentIds(const FlatSet<qint64>& attachmentIds) = 0;
    virtual AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) const = 0;
    virtual QList<AttachmentUploadTask> attachmentUploadTasks() const = 0;
};
