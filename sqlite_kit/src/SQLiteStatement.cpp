/*
 * Drives one compiled statement through its cycle: bind the parameters, step, read the columns of
 * the current row, reset and start again. Failing calls become exceptions through the shared
 * result code class, except in the destructor and the quiet reset. Column readers look at the row
 * of the latest step, so they belong after a step that returned a row and before the next step or
 * reset.
 */
#include "SQLiteStatement.h"

#include "DataLayerException.h"
#include "SQLiteDatabase.h"
#include "SQLiteResultCode.h"

#include <QDebug>
#include <sqlite3.h>

namespace {

// The buffer bound for a null array: SQLite takes a null pointer for NULL.
const char kEmpty[] = "";

// Paired with size 0 this binds a value of zero length.
const char* nonNullData(const QByteArray& bytes)
{
    return bytes.isNull() ? kEmpty : bytes.constData();
}

}  // namespace

SQLiteStatement::SQLiteStatement(const QString& sql, SQLiteDatabase* db)
    : m_statement(db->prepareStmt(sql))
{
}

SQLiteStatement::~SQLiteStatement()
{
    // Finalizing returns the error of the last step if that failed, so a failure already thrown
    // can appear here once more.
    const SQLiteResultCode result(sqlite3_finalize(m_statement));
    if (result.isError())
        qCritical().noquote() << result.errorString();
}

void SQLiteStatement::exec()
{
    // SQLITE_ROW is no error to SQLiteResultCode, so a row is reported with an empty message.
    const int code = sqlite3_step(m_statement);
    if (code != SQLITE_DONE)
        throw DataLayerException(DATA_LAYER_PLACE("void SQLiteStatement::exec()"), SQLiteResultCode(code).errorString());
}

bool SQLiteStatement::nextRow()
{
    const SQLiteResultCode result(sqlite3_step(m_statement));
    if (result.isError())
        throw DataLayerException(DATA_LAYER_PLACE("bool SQLiteStatement::nextRow()"), result.errorString());
    return result.code() == SQLITE_ROW;
}

void SQLiteStatement::reset()
{
    // Like finalizing, a reset repeats the failure of the last step, so after a failed step this
    // throws although the statement has been reset.
    const SQLiteResultCode result(sqlite3_reset(m_statement));
    if (result.isError())
        throw DataLayerException(DATA_LAYER_PLACE("void SQLiteStatement::reset()"), result.errorString());
}

void SQLiteStatement::resetQuietly()
{
    // The repeated error is dropped on purpose; the statement can be bound and stepped again.
    sqlite3_reset(m_statement);
}

void SQLiteStatement::bind(int index, bool value)
{
    const SQLiteResultCode result(sqlite3_bind_int(m_statement, index, value ? 1 : 0));
    if (result.isError())
        throw DataLayerException(DATA_LAYER_PLACE("void SQLiteStatement::bind(int, bool)"), result.errorString());
}

void SQLiteStatement::bind(int index, qint32 value)
{
    const SQLiteResultCode result(sqlite3_bind_int(m_statement, index, value));
    if (result.isError())
        throw DataLayerException(DATA_LAYER_PLACE("void SQLiteStatement::bind(int, qint32)"), result.errorString());
}

void SQLiteStatement::bind(int index, qint64 value)
{
    const SQLiteResultCode result(sqlite3_bind_int64(m_statement, index, value));
    if (result.isError())
        throw DataLayerException(DATA_LAYER_PLACE("void SQLiteStatement::bind(int, qint64)"), result.errorString());
}

void SQLiteStatement::bind(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before it returns, so the local array may go at
    // the end of this method.
    const SQLiteResultCode result(
        sqlite3_bind_text(m_statement, index, nonNullData(utf8), int(utf8.size()), SQLITE_TRANSIENT));
    if (result.isError())
        throw DataLayerException(DATA_LAYER_PLACE("void SQLiteStatement::bind(int, const QString &)"),
                                 result.errorString());
}

void SQLiteStatement::bind(int index, const QByteArray& value)
{
    const SQLiteResultCode result(
        sqlite3_bind_blob(m_statement, index, nonNullData(value), int(value.size()), SQLITE_TRANSIENT));
    if (result.isError())
        throw DataLayerException(DATA_LAYER_PLACE("void SQLiteStatement::bind(int, const QByteArray &)"),
                                 result.errorString());
}

void SQLiteStatement::value(int column, bool* out) const
{
    *out = sqlite3_column_int(m_statement, column) != 0;
}

// SQLite keeps only the low 32 bits here; larger integers need the qint64 overload.
void SQLiteStatement::value(int column, qint32* out) const
{
    *out = sqlite3_column_int(m_statement, column);
}

void SQLiteStatement::value(int column, qint64* out) const
{
    *out = sqlite3_column_int64(m_statement, column);
}

void SQLiteStatement::value(int column, QString* out) const
{
    *out = QString();
    // For a number the size is that of its text form: 42 gives 2 bytes, "42". NULL gives 0 and
    // leaves the null string.
    const int size = sqlite3_column_bytes(m_statement, column);
    if (size > 0)
        *out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)), size);
}

void SQLiteStatement::value(int column, QByteArray* out) const
{
    *out = QByteArray();
    // Read through the text call too, so a number arrives as its digits, while stored blob bytes
    // come back unchanged.
    const int size = sqlite3_column_bytes(m_statement, column);
    if (size > 0)
        *out = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)), size);
}
