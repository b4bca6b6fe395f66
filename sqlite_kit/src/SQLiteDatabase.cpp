/*
 * Owns a SQLite connection from construction to destruction and turns its failures into exceptions
 * that carry the calling place and the text involved. Callers run plain SQL through it directly or
 * have it compile a handle they finalize themselves. Both ways use the one connection, so they
 * share its transaction state.
 */
#include "SQLiteDatabase.h"

#include "DataLayerException.h"
#include "SQLiteResultCode.h"

#include <QDebug>
#include <limits>
#include <sqlite3.h>

SQLiteDatabase::SQLiteDatabase(const QString& path)
    : m_path(path)
{
    // The full mutex serializes calls on this connection from several threads; extended codes are
    // on from the open itself.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_PRIVATECACHE
        | SQLITE_OPEN_EXRESCODE;
    const SQLiteResultCode openResult(sqlite3_open_v2(path.toUtf8().constData(), &m_sqliteConnection, flags, nullptr));
    if (openResult.isError()) {
        // SQLite hands out a handle even when the open fails; it must still be closed.
        sqlite3_close(m_sqliteConnection);
        throw DataLayerException(DATA_LAYER_PLACE("SQLiteDatabase::SQLiteDatabase(const QString &)"),
                                 openResult.errorString() + QStringLiteral("; ") + path);
    }
    if (m_sqliteConnection == nullptr)
        throw DataLayerException(DATA_LAYER_PLACE("SQLiteDatabase::SQLiteDatabase(const QString &)"),
                                 QStringLiteral("m_sqliteConnection == nullptr; ") + path);
    // The timeout is in milliseconds: 2147483647 is about 24.8 days of retrying a locked database.
    const SQLiteResultCode busyResult(sqlite3_busy_timeout(m_sqliteConnection, std::numeric_limits<int>::max()));
    if (busyResult.isError()) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed here.
        sqlite3_close(m_sqliteConnection);
        throw DataLayerException(DATA_LAYER_PLACE("SQLiteDatabase::SQLiteDatabase(const QString &)"),
                                 busyResult.errorString());
    }
}

SQLiteDatabase::~SQLiteDatabase()
{
    // An unfinalized statement makes sqlite3_close refuse with SQLITE_BUSY. That is logged, since
    // a destructor must not throw.
    const SQLiteResultCode result(sqlite3_close(m_sqliteConnection));
    if (result.isError())
        qCritical().noquote() << result.errorString();
}

void SQLiteDatabase::exec(const QString& sql)
{
    // Rows are dropped, as there is no callback. The run stops at the first failing statement, and
    // outside a transaction the earlier ones stay in effect.
    const SQLiteResultCode result(sqlite3_exec(m_sqliteConnection, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
    if (result.isError())
        throw DataLayerException(DATA_LAYER_PLACE("void SQLiteDatabase::exec(const QString &)"),
                                 result.errorString() + QStringLiteral("; ") + sql);
}

sqlite3_stmt* SQLiteDatabase::prepareStmt(const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* sqlStatement = nullptr;
    const SQLiteResultCode result(sqlite3_prepare_v3(m_sqliteConnection, utf8.constData(), int(utf8.size()),
                                                     SQLITE_PREPARE_PERSISTENT, &sqlStatement, nullptr));
    if (result.isError())
        throw DataLayerException(DATA_LAYER_PLACE("sqlite3_stmt *SQLiteDatabase::prepareStmt(const QString &)"),
                                 result.errorString() + QStringLiteral("; ") + sql);
    // Empty or comment-only text compiles without an error but gives no handle.
    if (sqlStatement == nullptr)
        throw DataLayerException(DATA_LAYER_PLACE("sqlite3_stmt *SQLiteDatabase::prepareStmt(const QString &)"),
                                 QStringLiteral("sqlStatement == nullptr; ") + sql);
    return sqlStatement;
}

bool SQLiteDatabase::isAutocommit() const
{
    return sqlite3_get_autocommit(m_sqliteConnection) != 0;
}
