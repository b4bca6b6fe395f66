#pragma once

#include "AttachmentDownloadTaskDao.h"
#include "AttachmentDownloadTaskState.h"
#include "TransferTaskTable.h"

namespace storage_impl {

class AttachmentDownloadTaskDaoImpl : public AttachmentDownloadTaskDao
{
public:
    // Creates ATTACHMENT_DOWNLOAD_TASK.
    explicit AttachmentDownloadTaskDaoImpl(DaoImplNeeds* needs);

    void insertOrReplaceAttachmentDownloadTask(AttachmentDownloadTask const& task) override;
    void deleteAttachmentDownloadTaskByAttachmentId(long long attachmentId) override;
    AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(long long attachmentId) override;
    QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() override;

private:
    TransferTaskTable<AttachmentDownloadTask, AttachmentDownloadTaskState> m_table;
};

}  // namespace storage_impl
