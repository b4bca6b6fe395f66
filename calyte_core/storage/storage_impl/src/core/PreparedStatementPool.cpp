/*
 * Compiles a text on its first request and returns the same statement afterwards; the pool owns
 * it, so callers must not delete it.
 */
#include "PreparedStatementPool.h"

#include "SQLiteStatement.h"
#include "TransactionAutomator.h"

#include <cstring>

namespace storage_impl {

PreparedStatementPool::PreparedStatementPool(SQLiteDatabase* db)
    : m_db(db)
    , m_transactionAutomator(std::make_unique<TransactionAutomator>(db))
{
}

PreparedStatementPool::~PreparedStatementPool()
{
    m_transactionAutomator.reset();
    qDeleteAll(m_statements);
}

SQLiteStatement* PreparedStatementPool::preparedStatement(const char* sql)
{
    // The test is exact: lower case, leading space or a null text counts as writing.
    if (sql == nullptr || std::strncmp(sql, "SELECT ", 7) != 0)
        m_transactionAutomator->ensureTransaction();
    SQLiteStatement*& statement = m_statements[sql];
    if (statement == nullptr) {
        try {
            statement = new SQLiteStatement(QString::fromUtf8(sql), m_db);
        } catch (...) {
            // Removes the null entry that operator[] made, so that the hash keeps compiled
            // statements only.
            m_statements.remove(sql);
            throw;
        }
    }
    return statement;
}

void PreparedStatementPool::forceCommitTransaction()
{
    m_transactionAutomator->forceCommitTransaction();
}

}  // namespace storage_impl
