#pragma once

#include "AttachmentDownloadTaskDao.h"
#include "TransferTaskMap.h"

namespace storage_cache_impl {

// The download task table in memory after its first use. The DAO is not owned.
class AttachmentDownloadTaskCache : public AttachmentDownloadTaskDao
{
public:
    explicit AttachmentDownloadTaskCache(AttachmentDownloadTaskDao* dao);

    void insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask& task) override;
    void deleteAttachmentDownloadTaskByAttachmentId(long long attachmentId) override;
    AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(long long attachmentId) override;
    // Ascending by attachment id.
    QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() override;

    QMap<qint64, AttachmentDownloadTask>* map() { return m_tasks.map(); }

    void clear() { m_tasks.clear(); }
    QString toString() const;

private:
    AttachmentDownloadTaskDao* m_dao;
    TransferTaskMap<AttachmentDownloadTask> m_tasks;
};

}  // namespace storage_cache_impl
