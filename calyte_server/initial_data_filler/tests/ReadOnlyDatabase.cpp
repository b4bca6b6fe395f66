/*
 * Opens an SQLite file read-only and turns query results into Qt values. number() is built on
 * rows(), and both treat a failed open or an invalid statement as a result without rows.
 */
#include "ReadOnlyDatabase.h"

#include <sqlite3.h>

ReadOnlyDatabase::ReadOnlyDatabase(const QString& path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(m_handle);
        m_handle = nullptr;
    }
}

ReadOnlyDatabase::~ReadOnlyDatabase()
{
    // Does nothing for a null handle.
    sqlite3_close(m_handle);
}

QList<QVariantList> ReadOnlyDatabase::rows(const char* sql) const
{
    QList<QVariantList> result;
    sqlite3_stmt* statement = nullptr;
    if (!m_handle || sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        return result;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QVariantList row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER:
                row.append(qint64(sqlite3_column_int64(statement, column)));
                break;
            case SQLITE_TEXT:
                row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))));
                break;
            case SQLITE_BLOB:
                // QByteArray copies the bytes, which SQLite keeps valid only until the next step
                // or the finalizing.
                row.append(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                      sqlite3_column_bytes(statement, column)));
                break;
            default:
                // NULL and floating-point values become an invalid QVariant, which keeps the
                // column indexes in step with the query.
                row.append(QVariant());
            }
        }
        result.append(row);
    }
    sqlite3_finalize(statement);
    return result;
}

qint64 ReadOnlyDatabase::number(const char* sql) const
{
    const QList<QVariantList> result = rows(sql);
    // A NULL in the first column gives 0, not -1.
    return result.isEmpty() || result.first().isEmpty() ? -1 : result.first().first().toLongLong();
}
