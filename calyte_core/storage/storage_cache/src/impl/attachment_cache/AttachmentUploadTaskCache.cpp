/*
 * Answers reads of upload tasks from m_tasks, while each write goes to the DAO and then to m_tasks
 * so that the two stay in step.
 */
#include "AttachmentUploadTaskCache.h"

#include "StringUtil.h"

namespace storage_cache_impl {

// The loader captures the dao pointer by value, so it depends neither on m_dao nor on this object.
AttachmentUploadTaskCache::AttachmentUploadTaskCache(AttachmentUploadTaskDao* dao)
    : m_dao(dao)
    , m_tasks([dao] { return dao->selectAllAttachmentUploadTasks(); })
{
}

void AttachmentUploadTaskCache::insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask& task)
{
    // DAO first: if it throws, m_tasks is not left with a task that was not stored.
    m_dao->insertOrReplaceAttachmentUploadTask(task);
    m_tasks.insertOrReplace(task);
}

void AttachmentUploadTaskCache::deleteAttachmentUploadTaskByAttachmentId(long long attachmentId)
{
    m_dao->deleteAttachmentUploadTaskByAttachmentId(attachmentId);
    m_tasks.remove(attachmentId);
}

AttachmentUploadTask AttachmentUploadTaskCache::findAttachmentUploadTaskByAttachmentId(long long attachmentId)
{
    return m_tasks.find(attachmentId);
}

QList<AttachmentUploadTask> AttachmentUploadTaskCache::selectAllAttachmentUploadTasks()
{
    return m_tasks.all();
}

QString AttachmentUploadTaskCache::toString() const
{
    return m_tasks.toString(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
}

}  // namespace storage_cache_impl
