/*
 * Persists attachment upload tasks in the ATTACHMENT_UPLOAD_TASK table. The class owns no SQL
 * logic of its own: it passes kTexts to m_table when constructed, and its methods then forward
 * their arguments and results unchanged.
 */
#include "AttachmentUploadTaskDaoImpl.h"

#include "DatabaseSchema.h"

namespace storage_impl {

namespace {

const char* const kCreateTable = DatabaseSchema::kCreateAttachmentUploadTaskTable;
// The three placeholders are bound by the shared table code, so their order has to stay the one
// used for the download tasks.
const char kInsertOrReplace[] =
    "INSERT OR REPLACE INTO ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID, FILE_PATH_NAME, STATE ) VALUES (?, ?, ?)";
const char kDelete[] = "DELETE FROM ATTACHMENT_UPLOAD_TASK WHERE ATTACHMENT_ID = ?";
const char kFind[] = "SELECT * FROM ATTACHMENT_UPLOAD_TASK WHERE ATTACHMENT_ID = ?";
const char kSelectAll[] = "SELECT * FROM ATTACHMENT_UPLOAD_TASK";

// The order of the entries carries their meaning: create, insert or replace, delete, find, select
// all.
const TransferTaskTableTexts kTexts{kCreateTable, kInsertOrReplace, kDelete, kFind, kSelectAll};

}  // namespace

AttachmentUploadTaskDaoImpl::AttachmentUploadTaskDaoImpl(DaoImplNeeds* needs)
    : m_table(needs, kTexts)
{
}

void AttachmentUploadTaskDaoImpl::insertOrReplaceAttachmentUploadTask(AttachmentUploadTask const& task)
{
    m_table.insertOrReplace(task);
}

void AttachmentUploadTaskDaoImpl::deleteAttachmentUploadTaskByAttachmentId(long long attachmentId)
{
    m_table.deleteByAttachmentId(attachmentId);
}

AttachmentUploadTask AttachmentUploadTaskDaoImpl::findAttachmentUploadTaskByAttachmentId(long long attachmentId)
{
    return m_table.findByAttachmentId(attachmentId);
}

QList<AttachmentUploadTask> AttachmentUploadTaskDaoImpl::selectAllAttachmentUploadTasks()
{
    return m_table.selectAll();
}

}  // namespace storage_impl
