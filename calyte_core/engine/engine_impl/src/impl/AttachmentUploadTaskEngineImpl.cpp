/*
 * Connects the upload task interface to the shared TransferTaskRules: calls pass straight through,
 * and the changing ones also hand over emitter(), through which the rules announce events. No
 * check or state is added here, so behaviour for duplicate or unknown ids is decided in the rules.
 */
#include "AttachmentUploadTaskEngineImpl.h"

#include "Engine.h"

namespace engine_impl {

AttachmentUploadTaskEngineImpl::AttachmentUploadTaskEngineImpl(Storage* storage, Engine* engine)
    : AttachmentUploadTaskEngine(engine)
    , m_rules(storage)
{
}

void AttachmentUploadTaskEngineImpl::createAttachmentUploadTask(const AttachmentUploadTask& task)
{
    m_rules.create(task, emitter());
}

void AttachmentUploadTaskEngineImpl::updateAttachmentUploadTask(const AttachmentUploadTask& task)
{
    m_rules.update(task, emitter());
}

void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    m_rules.remove(attachmentId, emitter());
}

void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTasksByAttachmentIds(const FlatSet<qint64>& attachmentIds)
{
    // The whole set goes over in one call; RoomEngineImpl uses this when it deletes a room or
    // clears its history.
    m_rules.removeAmong(attachmentIds, emitter());
}

AttachmentUploadTask AttachmentUploadTaskEngineImpl::findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) const
{
    return m_rules.find(attachmentId);
}

QList<AttachmentUploadTask> AttachmentUploadTaskEngineImpl::attachmentUploadTasks() const
{
    return m_rules.all();
}

}  // namespace engine_impl
