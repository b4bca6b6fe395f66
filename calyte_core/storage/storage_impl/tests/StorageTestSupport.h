#pragma once

#include "DaoImplNeeds.h"
#include "DataLayerException.h"
#include "SQLiteDatabase.h"
#include "SQLiteStatementWrapper.h"
#include "StorageImpl.h"
#include "TestUtil.h"

#include <QCryptographicHash>
#include <QPair>
#include <QStringList>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace storage_test {

// The message of the DataLayerException the action throws; a failure when it throws none.
inline QString thrownMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DataLayerException& e) {
        return QString::fromUtf8(e.what());
    }
    ADD_FAILURE() << "no DataLayerException";
    return QString();
}

// A user with a name and a fixed rest.
inline User user(qint64 id, const QString& name, bool isAdmin = false)
{
    return User(id, name, QStringLiteral("hash"), UserStatus::Active, isAdmin, UserProperties(), 10, 20);
}

// SHA-1 over (id, time) pairs as 8-byte little-endian numbers, computed apart from the storage.
inline QByteArray sha1OfPairs(const QList<QPair<qint64, qint64>>& pairs)
{
    QByteArray bytes;
    for (const auto& pair : pairs) {
        for (qint64 value : {pair.first, pair.second}) {
            char le[8];
            qToLittleEndian(value, le);
            bytes.append(le, 8);
        }
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// The statements a connection runs, as SQLite reports them before each first step.
class StatementTrace
{
public:
    explicit StatementTrace(SQLiteDatabase* db)
        : m_connection(db->connection())
    {
        sqlite3_trace_v2(m_connection, SQLITE_TRACE_STMT, &StatementTrace::record, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_connection, 0, nullptr, nullptr); }

    const QStringList& statements() const { return m_statements; }
    int count(const QString& sql) const { return int(m_statements.count(sql)); }
    int countStartingWith(const QString& prefix) const
    {
        int n = 0;
        for (const QString& statement : m_statements)
            n += statement.startsWith(prefix) ? 1 : 0;
        return n;
    }
    void clear() { m_statements.clear(); }

private:
    static int record(unsigned, void* context, void*, void* sql)
    {
        static_cast<StatementTrace*>(context)->m_statements.append(QString::fromUtf8(static_cast<const char*>(sql)));
        return 0;
    }

    sqlite3* m_connection;
    QStringList m_statements;
};

// A storage over a fresh file in a directory that does not exist yet.
class StorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("storage/calyte_server_database_v9.db"));
        open();
    }

    void open() { m_storage = std::make_unique<storage_impl::StorageImpl>(m_path, nullptr); }
    void close() { m_storage.reset(); }

    SQLiteDatabase* database() const { return m_storage->daoImplNeeds()->database(); }

    // One value of a query on the storage's own connection, as text; "<no row>" without a row.
    QString scalar(const QString& sql) const { return scalarOn(database(), sql); }
    // The same on a second connection: it sees only what is committed.
    QString committedScalar(const QString& sql) const
    {
        SQLiteDatabase observer(m_path);
        return scalarOn(&observer, sql);
    }
private:
    static QString scalarOn(SQLiteDatabase* db, const QString& sql)
    {
        SQLiteStatementWrapper query(sql, db);
        return query.nextRow() ? query.nextString() : QStringLiteral("<no row>");
    }

protected:
    test_support::TempDir m_dir;
    QString m_path;
    std::unique_ptr<storage_impl::StorageImpl> m_storage;
};

}  // namespace storage_test
