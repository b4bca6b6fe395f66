/*
 * Passes the DAOs' requests on to the statement pool, its database and transaction automator, and
 * the id counter. It owns none of them, so they must outlive its use.
 */
#include "DaoImplNeeds.h"

#include "EntityIdCounterDaoImpl.h"
#include "PreparedStatementPool.h"
#include "SQLiteDatabase.h"
#include "TransactionAutomator.h"

namespace storage_impl {

DaoImplNeeds::DaoImplNeeds(PreparedStatementPool* pool, EntityIdCounterDaoImpl* entityIdCounterDao)
    : m_pool(pool)
    , m_entityIdCounterDao(entityIdCounterDao)
{
}

SQLiteDatabase* DaoImplNeeds::database() const
{
    return m_pool->database();
}

SQLiteStatement* DaoImplNeeds::preparedStatement(const char* sql) const
{
    return m_pool->preparedStatement(sql);
}

void DaoImplNeeds::execSqlQuery(const QByteArray& sql) const
{
    m_pool->database()->exec(QString::fromUtf8(sql));
}

void DaoImplNeeds::createIndexesIfNotExists(const QString& tableName, const QList<QString>& columnNames) const
{
    // TEXT_MESSAGE with ROOM_ID gives IDX_TEXT_MESSAGE_ROOM_ID on TEXT_MESSAGE(ROOM_ID). Names go
    // in unquoted, so they must be plain identifiers. SQLite looks only at the index name: an
    // existing index of that name is kept, whatever its columns.
    for (const QString& column : columnNames)
        m_pool->database()->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IDX_") + tableName + QLatin1Char('_') + column
                                 + QStringLiteral(" ON ") + tableName + QLatin1Char('(') + column + QLatin1Char(')'));
}

void DaoImplNeeds::ensureTransaction() const
{
    m_pool->transactionAutomator()->ensureTransaction();
}

void DaoImplNeeds::forceCommitTransaction() const
{
    m_pool->forceCommitTransaction();
}

qint64 DaoImplNeeds::nextEntityId(const EntityType& entityType) const
{
    return m_entityIdCounterDao->nextEntityId(entityType);
}

}  // namespace storage_impl
