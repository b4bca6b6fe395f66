/*
 * Gives out ids per entity type from ID_COUNTER, whose row holds the next free id, and keeps the
 * highest id given in memory as a floor that a rollback can't lower. nextEntityId() takes the
 * larger of the two and moves both forward. restoreAfterUndo() belongs after a rollback and lifts
 * the rows that fell behind the memory.
 */
#include "EntityIdCounterDaoImpl.h"

#include "DatabaseSchema.h"
#include "PreparedStatementPool.h"
#include "SQLiteDatabase.h"
#include "SQLiteStatementWrapper.h"

namespace storage_impl {

namespace {

const char kSelectNextId[] = "SELECT NEXT_ENTITY_ID FROM ID_COUNTER WHERE ENTITY_TYPE = ?";
const char kUpdateNextId[] = "UPDATE ID_COUNTER SET NEXT_ENTITY_ID = ? WHERE ENTITY_TYPE = ?";
const char kInsertCounter[] = "INSERT INTO ID_COUNTER VALUES (?, ?)";
const char kRestoreNextId[] = "INSERT OR REPLACE INTO ID_COUNTER (ENTITY_TYPE, NEXT_ENTITY_ID) VALUES (?, ?)";

}  // namespace

EntityIdCounterDaoImpl::EntityIdCounterDaoImpl(PreparedStatementPool* pool)
    : m_pool(pool)
{
    m_pool->database()->exec(QString::fromUtf8(DatabaseSchema::kCreateIdCounterTable));
}

qint64 EntityIdCounterDaoImpl::nextEntityId(const EntityType& entityType)
{
    const qint32 kind = entityType.value();
    SQLiteStatementWrapper select(m_pool->preparedStatement(kSelectNextId));
    select.bind(kind);
    // operator[] adds 0 for a kind not seen yet, so 0 means that this object has handed out no id
    // of the kind.
    qint64& highest = m_highestHandedOutIds[kind];
    qint64 id = 1;
    if (select.nextRow()) {
        // Above the highest id handed out, also when SQLite rolled the counter back.
        id = qMax(select.nextInt64(), highest + 1);
        // With 5 stored and 7 as the highest id, id is 8 and the row becomes 9.
        SQLiteStatementWrapper update(m_pool->preparedStatement(kUpdateNextId));
        update.bind(id + 1);
        update.bind(kind);
        update.exec();
    } else if (highest == 0) {
        SQLiteStatementWrapper insert(m_pool->preparedStatement(kInsertCounter));
        insert.bind(kind);
        // Id 1 goes to the caller, so the new row starts with 2 as the next one.
        insert.bind(qint32(2));
        insert.exec();
    } else {
        // The row is missing although ids were given, as when its insert was rolled back; counting
        // goes on from memory.
        id = highest + 1;
        SQLiteStatementWrapper restore(m_pool->preparedStatement(kRestoreNextId));
        restore.bind(kind);
        restore.bind(id + 1);
        restore.exec();
    }
    highest = id;
    return id;
}

void EntityIdCounterDaoImpl::restoreAfterUndo()
{
    for (auto it = m_highestHandedOutIds.cbegin(); it != m_highestHandedOutIds.cend(); ++it) {
        const qint32 kind = it.key();
        {
            SQLiteStatementWrapper select(m_pool->preparedStatement(kSelectNextId));
            select.bind(kind);
            // With 7 as the highest id, a stored 8 stays, while a stored 6 or a missing row is
            // written as 8.
            if (select.nextRow() && select.nextInt64() > it.value())
                continue;
        }
        SQLiteStatementWrapper restore(m_pool->preparedStatement(kRestoreNextId));
        restore.bind(kind);
        restore.bind(it.value() + 1);
        restore.exec();
    }
}

}  // namespace storage_impl
