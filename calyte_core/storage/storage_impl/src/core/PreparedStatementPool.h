#pragma once

#include <QHash>
#include <memory>

class SQLiteDatabase;
class SQLiteStatement;

namespace storage_impl {

class TransactionAutomator;

// The statements of the fixed SQL texts, each compiled once and kept, looked up by the address of
// its literal. Requesting a text that is no SELECT opens the turn's transaction.
class PreparedStatementPool
{
public:
    explicit PreparedStatementPool(SQLiteDatabase* db);
    // The automator goes first (it commits), then the statements.
    ~PreparedStatementPool();
    PreparedStatementPool(const PreparedStatementPool&) = delete;
    PreparedStatementPool& operator=(const PreparedStatementPool&) = delete;

    SQLiteDatabase* database() const { return m_db; }
    TransactionAutomator* transactionAutomator() const { return m_transactionAutomator.get(); }

    // Only string literals: the key is the address.
    SQLiteStatement* preparedStatement(const char* sql);
    void forceCommitTransaction();

private:
    SQLiteDatabase* m_db;
    QHash<const char*, SQLiteStatement*> m_statements;
    std::unique_ptr<TransactionAutomator> m_transactionAutomator;
};

}  // namespace storage_impl
