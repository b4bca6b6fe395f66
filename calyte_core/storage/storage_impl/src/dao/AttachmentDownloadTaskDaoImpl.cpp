/*
 * Persists attachment download tasks in the ATTACHMENT_DOWNLOAD_TASK table. The SQL texts are
 * gathered into kTexts and handed to m_table at construction; after that each method is a plain
 * forward to m_table, which does the binding and reading.
 */
#include "AttachmentDownloadTaskDaoImpl.h"

#include "DatabaseSchema.h"

namespace storage_impl {

namespace {

const char* const kCreateTable = DatabaseSchema::kCreateAttachmentDownloadTaskTable;
const char kInsertOrReplace[] =
    "INSERT OR REPLACE INTO ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID, FILE_PATH_NAME, STATE ) VALUES (?, ?, ?)";
const char kDelete[] = "DELETE FROM ATTACHMENT_DOWNLOAD_TASK WHERE ATTACHMENT_ID = ?";
// SELECT * yields columns in the order of the create statement, so reordering the schema affects a
// reader that goes by position.
const char kFind[] = "SELECT * FROM ATTACHMENT_DOWNLOAD_TASK WHERE ATTACHMENT_ID = ?";
const char kSelectAll[] = "SELECT * FROM ATTACHMENT_DOWNLOAD_TASK";

// Initialised by position. The entries are all C strings, so two swapped ones would still compile
// and run the wrong statement.
const TransferTaskTableTexts kTexts{kCreateTable, kInsertOrReplace, kDelete, kFind, kSelectAll};

}  // namespace

AttachmentDownloadTaskDaoImpl::AttachmentDownloadTaskDaoImpl(DaoImplNeeds* needs)
    : m_table(needs, kTexts)
{
}

void AttachmentDownloadTaskDaoImpl::insertOrReplaceAttachmentDownloadTask(AttachmentDownloadTask const& task)
{
    m_table.insertOrReplace(task);
}

void AttachmentDownloadTaskDaoImpl::deleteAttachmentDownloadTaskByAttachmentId(long long attachmentId)
{
    m_table.deleteByAttachmentId(attachmentId);
}

AttachmentDownloadTask AttachmentDownloadTaskDaoImpl::findAttachmentDownloadTaskByAttachmentId(long long attachmentId)
{
    return m_table.findByAttachmentId(attachmentId);
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskDaoImpl::selectAllAttachmentDownloadTasks()
{
    return m_table.selectAll();
}

}  // namespace storage_impl
