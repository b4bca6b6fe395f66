#pragma once

#include "EntityType.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

class SQLiteDatabase;
class SQLiteStatement;

namespace storage_impl {

class EntityIdCounterDaoImpl;
class PreparedStatementPool;

// Every DAO's one link to the database.
class DaoImplNeeds
{
public:
    DaoImplNeeds(PreparedStatementPool* pool, EntityIdCounterDaoImpl* entityIdCounterDao);

    // For statements built per call.
    SQLiteDatabase* database() const;
    // The pooled statement of a literal; a text that is no SELECT opens the turn's transaction.
    SQLiteStatement* preparedStatement(const char* sql) const;
    // Runs a text at once, outside the pool; it opens no transaction.
    void execSqlQuery(const QByteArray& sql) const;
    // One index a column: IDX_<table>_<column>.
    void createIndexesIfNotExists(const QString& tableName, const QList<QString>& columnNames) const;
    // Before a write through a statement built per call, which does not open the transaction itself.
    void ensureTransaction() const;
    void forceCommitTransaction() const;

    EntityIdCounterDaoImpl* entityIdCounterDao() const { return m_entityIdCounterDao; }
    qint64 nextEntityId(const EntityType& entityType) const;

private:
    PreparedStatementPool* m_pool;
    EntityIdCounterDaoImpl* m_entityIdCounterDao;
};

}  // namespace storage_impl
