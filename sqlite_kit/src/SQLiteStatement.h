#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class SQLiteDatabase;
struct sqlite3_stmt;

// One compiled statement. Parameter indexes start at 1, column indexes at 0. Steps, resets and
// binds throw DataLayerException; column readers never fail and give 0, false or a null value
// for NULL and zero-length columns.
class SQLiteStatement
{
public:
    SQLiteStatement(const QString& sql, SQLiteDatabase* db);
    ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    // One step that must finish the statement; a row is an error too.
    void exec();
    // One step: true for a row, false when done.
    bool nextRow();
    // Bindings stay in place.
    void reset();
    // Resets without throwing, after a step whose failure was thrown already.
    void resetQuietly();

    void bind(int index, bool value);
    void bind(int index, qint32 value);
    void bind(int index, qint64 value);
    // Empty texts and byte arrays are bound as zero-length values, never as NULL.
    void bind(int index, const QString& value);
    void bind(int index, const QByteArray& value);
    // A literal would silently bind as a bool.
    void bind(int index, const char* value) = delete;

    void value(int column, bool* out) const;
    void value(int column, qint32* out) const;
    void value(int column, qint64* out) const;
    void value(int column, QString* out) const;
    void value(int column, QByteArray* out) const;

private:
    sqlite3_stmt* m_statement;
};
