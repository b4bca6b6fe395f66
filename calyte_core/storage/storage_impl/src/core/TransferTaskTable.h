#pragma once

#include "DaoImplNeeds.h"
#include "SQLiteStatementWrapper.h"

#include <QList>

namespace storage_impl {

// The statements of one transfer-task table; the texts are literals (the pool keys them by address).
struct TransferTaskTableTexts
{
    const char* createTable;
    const char* insertOrReplace;
    const char* deleteByAttachmentId;
    const char* findByAttachmentId;
    const char* selectAll;
};

// The texts of the transfer-task table named by the literal table, which createTable creates; the
// statements are spelled here once for both tables.
#define TRANSFER_TASK_TABLE_TEXTS(createTable, table)                                             \
    TransferTaskTableTexts{createTable,                                                           \
                           "INSERT OR REPLACE INTO " table                                        \
                           " (ATTACHMENT_ID, FILE_PATH_NAME, STATE ) VALUES (?, ?, ?)",           \
                           "DELETE FROM " table " WHERE ATTACHMENT_ID = ?",                       \
                           "SELECT * FROM " table " WHERE ATTACHMENT_ID = ?", "SELECT * FROM " table}

// Upload and download tasks share one layout: attachment id, local file path, state. Creates its
// table at construction. Table names the task and the texts:
//   struct Table { using Task = ...; static constexpr TransferTaskTableTexts kTexts = TRANSFER_TASK_TABLE_TEXTS(...); };
template <typename Table>
class TransferTaskTable
{
public:
    using Task = typename Table::Task;

    explicit TransferTaskTable(DaoImplNeeds* needs)
        : m_needs(needs)
    {
        m_needs->execSqlQuery(Table::kTexts.createTable);
    }

    void insertOrReplace(const Task& task)
    {
        SQLiteStatementWrapper insert(m_needs->preparedStatement(Table::kTexts.insertOrReplace));
        insert.bind(task.attachmentId());
        insert.bind(task.filePathName());
        insert.bind(qint32(task.state().value()));
        insert.exec();
    }

    void deleteByAttachmentId(qint64 attachmentId)
    {
        SQLiteStatementWrapper remove(m_needs->preparedStatement(Table::kTexts.deleteByAttachmentId));
        remove.bind(attachmentId);
        remove.exec();
    }

    Task findByAttachmentId(qint64 attachmentId)
    {
        SQLiteStatementWrapper find(m_needs->preparedStatement(Table::kTexts.findByAttachmentId));
        find.bind(attachmentId);
        return find.nextRow() ? fromRow(&find) : Task();
    }

    // In the order SQLite gives.
    QList<Task> selectAll()
    {
        QList<Task> tasks;
        SQLiteStatementWrapper select(m_needs->preparedStatement(Table::kTexts.selectAll));
        while (select.nextRow())
            tasks.append(fromRow(&select));
        return tasks;
    }

private:
    static Task fromRow(SQLiteStatementWrapper* row)
    {
        const qint64 attachmentId = row->nextInt64();
        const QString filePathName = row->nextString();
        return Task(attachmentId, filePathName, Task::State::fromInt(row->nextInt32()));
    }

    DaoImplNeeds* m_needs;
};

}  // namespace storage_impl
