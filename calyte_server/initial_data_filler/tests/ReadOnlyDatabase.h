#pragma once

#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;

// A database file opened read-only with SQLite itself, for checking what a server stored.
class ReadOnlyDatabase
{
public:
    explicit ReadOnlyDatabase(const QString& path);
    ~ReadOnlyDatabase();
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    // Every row of the statement, integers as qint64, texts as QString, blobs as QByteArray;
    // no row on an error.
    QList<QVariantList> rows(const char* sql) const;
    // The first column of the first row as a number; -1 without a row.
    qint64 number(const char* sql) const;

private:
    sqlite3* m_handle = nullptr;
};
