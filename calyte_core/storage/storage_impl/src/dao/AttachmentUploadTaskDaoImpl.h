/*
 * Binds the generic transfer task table to upload tasks: the struct names the task type and the
 * table's SQL texts, and the DAO class inherits its constructors from the DaoOver base.
 */
#pragma once

#include "AttachmentUploadTaskDao.h"
#include "DatabaseSchema.h"
#include "TransferTaskTable.h"

namespace storage_impl {

struct AttachmentUploadTaskTable
{
    using Task = AttachmentUploadTask;
    static constexpr TransferTaskTableTexts kTexts =
        TRANSFER_TASK_TABLE_TEXTS(DatabaseSchema::kCreateAttachmentUploadTaskTable, "ATTACHMENT_UPLOAD_TASK");
};

// Creates ATTACHMENT_UPLOAD_TASK.
class AttachmentUploadTaskDaoImpl final
    : public AttachmentUploadTaskDaoKind::DaoOver<TransferTaskTable<AttachmentUploadTaskTable>>
{
public:
    using DaoOver::DaoOver;
};

}  // namespace storage_impl
