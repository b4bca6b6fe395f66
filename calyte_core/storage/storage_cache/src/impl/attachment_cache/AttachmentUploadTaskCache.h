#pragma once

#include "AttachmentUploadTaskDao.h"
#include "TransferTaskMap.h"

namespace storage_cache_impl {

// The upload task table in memory after its first use. The DAO is not owned.
class AttachmentUploadTaskCache : public AttachmentUploadTaskDao
{
public:
    explicit AttachmentUploadTaskCache(AttachmentUploadTaskDao* dao);

    void insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask& task) override;
    void deleteAttachmentUploadTaskByAttachmentId(long long attachmentId) override;
    AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(long long attachmentId) override;
    // Ascending by attachment id.
    QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() override;

    QMap<qint64, AttachmentUploadTask>* map() { return m_tasks.map(); }

    void clear() { m_tasks.clear(); }
    QString toString() const;

private:
    AttachmentUploadTaskDao* m_dao;
    TransferTaskMap<AttachmentUploadTask> m_tasks;
};

}  // namespace storage_cache_impl
