/*
 * Keeps the parameter and column positions for one use of a statement, so callers bind and read in
 * order without numbering anything. Each call passes its position on to the statement and moves
 * one further. Binding comes first, then exec or a loop over nextRow with the column reads inside.
 * Failures come through from the statement unchanged.
 */
#include "SQLiteStatementWrapper.h"

#include "SQLiteStatement.h"

SQLiteStatementWrapper::SQLiteStatementWrapper(SQLiteStatement* statement)
    : m_statement(statement)
    , m_isBorrowed(true)
{
}

SQLiteStatementWrapper::SQLiteStatementWrapper(const QString& sql, SQLiteDatabase* db)
    : m_statement(new SQLiteStatement(sql, db))
    , m_isBorrowed(false)
{
}

SQLiteStatementWrapper::~SQLiteStatementWrapper()
{
    // After a failed step the reset reports that failure again; it was thrown already.
    if (m_isBorrowed)
        m_statement->resetQuietly();
    else
        delete m_statement;
}

void SQLiteStatementWrapper::exec()
{
    m_statement->exec();
}

bool SQLiteStatementWrapper::nextRow()
{
    // Each row is read from column 0 again, even if the previous row was read only in part.
    m_nextColumnIndex = 0;
    return m_statement->nextRow();
}

void SQLiteStatementWrapper::bind(bool value)
{
    // The first value goes to parameter 1. The position is never set back, so a second round of
    // binding needs a new wrapper.
    m_statement->bind(m_nextParameterIndex++, value);
}

void SQLiteStatementWrapper::bind(qint32 value)
{
    m_statement->bind(m_nextParameterIndex++, value);
}

void SQLiteStatementWrapper::bind(qint64 value)
{
    m_statement->bind(m_nextParameterIndex++, value);
}

void SQLiteStatementWrapper::bind(const QString& value)
{
    m_statement->bind(m_nextParameterIndex++, value);
}

void SQLiteStatementWrapper::bind(const QByteArray& value)
{
    m_statement->bind(m_nextParameterIndex++, value);
}

bool SQLiteStatementWrapper::nextBool()
{
    bool value = false;
    // The reader must match the column at this position; skipping a column takes a read whose
    // result is dropped.
    m_statement->value(m_nextColumnIndex++, &value);
    return value;
}

qint32 SQLiteStatementWrapper::nextInt32()
{
    qint32 value = 0;
    m_statement->value(m_nextColumnIndex++, &value);
    return value;
}

qint64 SQLiteStatementWrapper::nextInt64()
{
    qint64 value = 0;
    m_statement->value(m_nextColumnIndex++, &value);
    return value;
}

QByteArray SQLiteStatementWrapper::nextByteArray()
{
    QByteArray value;
    m_statement->value(m_nextColumnIndex++, &value);
    return value;
}

QString SQLiteStatementWrapper::nextString()
{
    QString value;
    m_statement->value(m_nextColumnIndex++, &value);
    return value;
}
