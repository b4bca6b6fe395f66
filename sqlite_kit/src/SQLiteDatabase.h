#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The one connection to a database file. Every library failure throws DataLayerException.
// Every statement must be finalized before the connection goes.
class SQLiteDatabase
{
public:
    // Opens or creates the file, with extended result codes and a busy wait without practical limit.
    explicit SQLiteDatabase(const QString& path);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    const QString& path() const { return m_path; }

    // Runs every statement of the text.
    void exec(const QString& sql);
    // Compiles the first statement of the text; the caller owns the handle.
    sqlite3_stmt* prepareStmt(const QString& sql);

    // False while a transaction is open, whoever opened or ended it (SQLite ends one by itself
    // after some failures).
    bool isAutocommit() const;

    // The raw handle, for diagnostics such as statement tracing.
    sqlite3* connection() const { return m_sqliteConnection; }

private:
    QString m_path;
    sqlite3* m_sqliteConnection = nullptr;
};
