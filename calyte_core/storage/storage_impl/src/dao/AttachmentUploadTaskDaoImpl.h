#pragma once

#include "AttachmentUploadTaskDao.h"
#include "AttachmentUploadTaskState.h"
#include "TransferTaskTable.h"

namespace storage_impl {

class AttachmentUploadTaskDaoImpl : public AttachmentUploadTaskDao
{
public:
    // Creates ATTACHMENT_UPLOAD_TASK.
    explicit AttachmentUploadTaskDaoImpl(DaoImplNeeds* needs);

    void insertOrReplaceAttachmentUploadTask(AttachmentUploadTask const& task) override;
    void deleteAttachmentUploadTaskByAttachmentId(long long attachmentId) override;
    AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(long long attachmentId) override;
    QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() override;

private:
    TransferTaskTable<AttachmentUploadTask, AttachmentUploadTaskState> m_table;
};

}  // namespace storage_impl
