/*
 * Hands every task operation to m_rules, together with a callback that turns reported events into
 * this object's engineEvent signal. A repeating timer calls the sweep, which checks completed
 * tasks against the local file and the attachment record and deletes the stale ones through the
 * ordinary delete method.
 */
#include "AttachmentDownloadTaskEngineImpl.h"

#include "AttachmentEngine.h"
#include "Engine.h"
#include "EngineError.h"

#include <QDebug>
#include <QFileInfo>
#include <QTimer>

namespace engine_impl {

AttachmentDownloadTaskEngineImpl::AttachmentDownloadTaskEngineImpl(Storage* storage, Engine* engine)
    : AttachmentDownloadTaskEngine(engine)
    , m_rules(storage)
    , m_engine(engine)
    , m_sweepTimer(new QTimer(this))
{
    // The first sweep comes an hour after start, none at start.
    m_sweepTimer->setInterval(kSweepIntervalMs);
    connect(m_sweepTimer, &QTimer::timeout, this, &AttachmentDownloadTaskEngineImpl::deleteDanglingAttachmentDownloadTasks);
    m_sweepTimer->start();
}

void AttachmentDownloadTaskEngineImpl::createAttachmentDownloadTask(const AttachmentDownloadTask& task)
{
    m_rules.create(task, emitter());
}

void AttachmentDownloadTaskEngineImpl::updateAttachmentDownloadTask(const AttachmentDownloadTask& task)
{
    m_rules.update(task, emitter());
}

void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    m_rules.remove(attachmentId, emitter());
}

void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTasksByAttachmentIds(
    const FlatSet<qint64>& attachmentIds)
{
    m_rules.removeAmong(attachmentIds, emitter());
}

AttachmentDownloadTask AttachmentDownloadTaskEngineImpl::findAttachmentDownloadTaskByAttachmentId(
    qint64 attachmentId) const
{
    return m_rules.find(attachmentId);
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskEngineImpl::attachmentDownloadTasks() const
{
    return m_rules.all();
}

void AttachmentDownloadTaskEngineImpl::deleteDanglingAttachmentDownloadTasks()
{
    // The task list is returned by value, so deleting tasks inside the loop does not disturb the
    // list being walked.
    for (const AttachmentDownloadTask& task : attachmentDownloadTasks()) {
        if (isDangling(task))
            deleteAttachmentDownloadTaskByAttachmentId(task.attachmentId());
    }
}

// Tests run from the task to the file to the attachment record, so the record is looked up only
// when a regular file is there to compare.
bool AttachmentDownloadTaskEngineImpl::isDangling(const AttachmentDownloadTask& task) const
{
    // A running or paused download has not written its whole file yet.
    if (task.state() != AttachmentDownloadTaskState::Completed)
        return false;
    const QFileInfo file(task.filePathName());
    if (!file.exists() || !file.isFile())
        return true;
    // A file whose attachment record is gone has no size to be checked against, so its task counts
    // as dangling too.
    const Attachment attachment = m_engine->attachmentEngine()->findAttachmentByAttachmentId(task.attachmentId());
    if (attachment.isNull()) {
        qCritical() << EngineError::msgAttachmentNotFoundByAttachmentId(task.attachmentId());
        return true;
    }
    // With a recorded size of 5000, a local file of 4096 bytes makes the task dangling, and one of
    // 5000 bytes keeps it. The content is not compared.
    return file.size() != attachment.fileSize();
}

}  // namespace engine_impl
