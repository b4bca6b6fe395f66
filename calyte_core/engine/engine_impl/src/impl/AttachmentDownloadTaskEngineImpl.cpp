#include "AttachmentDownloadTaskEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

AttachmentDownloadTaskEngineImpl::AttachmentDownloadTaskEngineImpl(Storage* storage, Engine* engine)
    : AttachmentDownloadTaskEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void AttachmentDownloadTaskEngineImpl::createAttachmentDownloadTask(const AttachmentDownloadTask&)
{
    qCritical() << "Not built yet";
}

void AttachmentDownloadTaskEngineImpl::updateAttachmentDownloadTask(const AttachmentDownloadTask&)
{
    qCritical() << "Not built yet";
}

void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTaskByAttachmentId(qint64)
{
    qCritical() << "Not built yet";
}

void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTasksByAttachmentIds(const FlatSet<qint64>&)
{
    qCritical() << "Not built yet";
}

AttachmentDownloadTask AttachmentDownloadTaskEngineImpl::findAttachmentDownloadTaskByAttachmentId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskEngineImpl::attachmentDownloadTasks() const
{
    qCritical() << "Not built yet";
    return {};
}

void AttachmentDownloadTaskEngineImpl::deleteDanglingAttachmentDownloadTasks()
{
    qCritical() << "Not built yet";
}

}  // namespace engine_impl
