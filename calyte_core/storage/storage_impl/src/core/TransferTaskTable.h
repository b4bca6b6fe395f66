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

// Upload and download tasks share one layout: attachment id, local file path, state. Creates its
// table at construction.
template <typename Task, typename State>
class TransferTaskTable
{
public:
    TransferTaskTable(DaoImplNeeds* needs, const TransferTaskTableTexts& texts)
        : m_needs(needs)
        , m_texts(texts)
    {
        m_needs->execSqlQuery(m_texts.createTable);
    }

    void insertOrReplace(const Task& task)
    {
        SQLiteStatementWrapper insert(m_needs->preparedStatement(m_texts.insertOrReplace));
        insert.bind(task.attachmentId());
        insert.bind(task.filePathName());
        insert.bind(qint32(task.state().value()));
        insert.exec();
    }

    void deleteByAttachmentId(qint64 attachmentId)
    {
        SQLiteStatementWrapper remove(m_needs->preparedStatement(m_texts.deleteByAttachmentId));
        remove.bind(attachmentId);
        remove.exec();
    }

    Task findByAttachmentId(qint64 attachmentId)
    {
        SQLiteStatementWrapper find(m_needs->preparedStatement(m_texts.findByAttachmentId));
        find.bind(attachmentId);
        return find.nextRow() ? fromRow(&find) : Task();
    }

    // In the order SQLite gives.
    QList<Task> selectAll()
    {
        QList<Task> tasks;
        SQLiteStatementWrapper select(m_needs->preparedStatement(m_texts.selectAll));
        while (select.nextRow())
            tasks.append(fromRow(&select));
        return tasks;
    }

private:
    static Task fromRow(SQLiteStatementWrapper* row)
    {
        const qint64 attachmentId = row->nextInt64();
        const QString filePathName = row->nextString();
        return Task(attachmentId, filePathName, State::fromInt(row->nextInt32()));
    }

    DaoImplNeeds* m_needs;
    TransferTaskTableTexts m_texts;
};

}  // namespace storage_impl
