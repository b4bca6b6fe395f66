/*
 * Keeps download tasks in m_tasks, which answers the reads, while writes go to the DAO first and
 * then to m_tasks. If the DAO throws, m_tasks is left as it was.
 */
#include "AttachmentDownloadTaskCache.h"

#include "StringUtil.h"

namespace storage_cache_impl {

// The loader captures the DAO pointer by value, so the DAO must stay alive for as long as m_tasks
// may call it.
AttachmentDownloadTaskCache::AttachmentDownloadTaskCache(AttachmentDownloadTaskDao* dao)
    : m_dao(dao)
    , m_tasks([dao] { return dao->selectAllAttachmentDownloadTasks(); })
{
}

void AttachmentDownloadTaskCache::insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask& task)
{
    m_dao->insertOrReplaceAttachmentDownloadTask(task);
    m_tasks.insertOrReplace(task);
}

void AttachmentDownloadTaskCache::deleteAttachmentDownloadTaskByAttachmentId(long long attachmentId)
{
    m_dao->deleteAttachmentDownloadTaskByAttachmentId(attachmentId);
    m_tasks.remove(attachmentId);
}

AttachmentDownloadTask AttachmentDownloadTaskCache::findAttachmentDownloadTaskByAttachmentId(long long attachmentId)
{
    // Reads m_tasks alone, so a task written to the DAO directly may go unseen.
    return m_tasks.find(attachmentId);
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskCache::selectAllAttachmentDownloadTasks()
{
    return m_tasks.all();
}

QString AttachmentDownloadTaskCache::toString() const
{
    return m_tasks.toString(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
}

}  // namespace storage_cache_impl
