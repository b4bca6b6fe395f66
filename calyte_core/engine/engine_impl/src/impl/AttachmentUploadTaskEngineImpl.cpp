#include "AttachmentUploadTaskEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

AttachmentUploadTaskEngineImpl::AttachmentUploadTaskEngineImpl(Storage* storage, Engine* engine)
    : AttachmentUploadTaskEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void AttachmentUploadTaskEngineImpl::createAttachmentUploadTask(const AttachmentUploadTask&)
{
    qCritical() << "Not built yet";
}

void AttachmentUploadTaskEngineImpl::updateAttachmentUploadTask(const AttachmentUploadTask&)
{
    qCritical() << "Not built yet";
}

void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTaskByAttachmentId(qint64)
{
    qCritical() << "Not built yet";
}

void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTasksByAttachmentIds(const FlatSet<qint64>&)
{
    qCritical() << "Not built yet";
}

AttachmentUploadTask AttachmentUploadTaskEngineImpl::findAttachmentUploadTaskByAttachmentId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

QList<AttachmentUploadTask> AttachmentUploadTaskEngineImpl::attachmentUploadTasks() const
{
    qCritical() << "Not built yet";
    return {};
}

}  // namespace engine_impl
