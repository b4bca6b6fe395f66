/*
 * Binds the generic transfer task table to download tasks: the struct supplies the task type and
 * the SQL texts, and the DAO class takes its constructors from the DaoOver base built on that
 * table.
 */
#pragma once

#include "AttachmentDownloadTaskDao.h"
#include "DatabaseSchema.h"
#include "TransferTaskTable.h"

namespace storage_impl {

struct AttachmentDownloadTaskTable
{
    using Task = AttachmentDownloadTask;
    static constexpr TransferTaskTableTexts kTexts =
        TRANSFER_TASK_TABLE_TEXTS(DatabaseSchema::kCreateAttachmentDownloadTaskTable, "ATTACHMENT_DOWNLOAD_TASK");
};

// Creates ATTACHMENT_DOWNLOAD_TASK.
class AttachmentDownloadTaskDaoImpl final
    : public AttachmentDownloadTaskDaoKind::DaoOver<TransferTaskTable<AttachmentDownloadTaskTable>>
{
public:
    using DaoOver::DaoOver;
};

}  // namespace storage_impl
