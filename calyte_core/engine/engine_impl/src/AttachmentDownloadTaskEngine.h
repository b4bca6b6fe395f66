/*
 * Abstract access to download tasks: the reads are const and return by value, the writes return
 * nothing, and the implementation must supply the engineEvent signal that EngineImpl::create
 * connects to.
 */
#pragma once

#include "AttachmentDownloadTask.h"
#include "FlatSet.h"

#include <QList>
#include <QObject>

// Pending downloads of attachment files, one per attachment.
class AttachmentDownloadTaskEngine : public QObject
{
    Q_OBJECT

public:
    explicit AttachmentDownloadTaskEngine(QObject* parent)
        : QObject(parent)
    {
    }

    virtual void createAttachmentDownloadTask(const AttachmentDownloadTask& task) = 0;
    virtual void updateAttachmentDownloadTask(const AttachmentDownloadTask& task) = 0;
    virtual void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual void deleteAttachmentDownloadTasksByAttachmentIds(const FlatSet<qint64>& attachmentIds) = 0;
    virtual AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) const = 0;
    virtual QList<AttachmentDownloadTask> attachmentDownloadTasks() const = 0;
    // Takes no ids, so the implementation decides which tasks count as dangling. The upload
    // interface has no matching call.
    virtual void deleteDanglingAttachmentDownloadTasks() = 0;
};
