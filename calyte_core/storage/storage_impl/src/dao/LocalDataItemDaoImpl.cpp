/*
 * Stores typed byte blobs in LOCAL_DATA_ITEM and uses SQLite triggers to drop StorageCache items
 * when other tables change. Storing such an item lists the other tables and puts three triggers on
 * each; deleting items by that type lists them again and drops the triggers. Both directions build
 * trigger names with composeTriggerName, so a change of the naming scheme would leave triggers in
 * existing databases that removal no longer finds.
 */
#include "LocalDataItemDaoImpl.h"

#include "DaoImplNeeds.h"
#include "DatabaseSchema.h"
#include "SQLiteStatementWrapper.h"

namespace storage_impl {

namespace {

const char kInsertItem[] =
    "INSERT OR REPLACE INTO LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA) VALUES (?, ?, ?)";
const char kFindItem[] = "SELECT * FROM LOCAL_DATA_ITEM WHERE LOCAL_DATA_ITEM_ID = ?";
const char kSelectByType[] = "SELECT * FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ? ORDER BY LOCAL_DATA_ITEM_ID ASC";
const char kSelectByTypeWithLimit[] =
    "SELECT * FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ? ORDER BY LOCAL_DATA_ITEM_ID ASC LIMIT ?";
const char kDeleteItem[] = "DELETE FROM LOCAL_DATA_ITEM WHERE LOCAL_DATA_ITEM_ID = ?";
const char kDeleteByType[] = "DELETE FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ?";
// LOCAL_DATA_ITEM is left out because an insert trigger on it would delete the StorageCache item
// as soon as it was stored. sqlite_stat1 is SQLite's own statistics table, and SQLite refuses
// triggers on its system tables.
const char kTableNames[] =
    "SELECT name FROM sqlite_schema WHERE type == 'table' and name != 'LOCAL_DATA_ITEM' and name != 'sqlite_stat1'";

// Creation and removal both loop over this list, so five tables, for example, get fifteen
// triggers.
const QStringList kTriggerOperations{QStringLiteral("INSERT"), QStringLiteral("DELETE"), QStringLiteral("UPDATE")};

}  // namespace

LocalDataItemDaoImpl::LocalDataItemDaoImpl(DaoImplNeeds* needs)
    : m_needs(needs)
{
    m_needs->execSqlQuery(DatabaseSchema::kCreateLocalDataItemTable);
    m_needs->createIndexesIfNotExists(QStringLiteral("LOCAL_DATA_ITEM"), {QStringLiteral("DATA_TYPE")});
}

long long LocalDataItemDaoImpl::nextLocalDataItemId()
{
    return m_needs->nextEntityId(EntityType::LocalDataItem);
}

void LocalDataItemDaoImpl::insertOrReplaceLocalDataItem(LocalDataItem const& item)
{
    {
        // Taking the statement opens the transaction, so that the triggers and the item are
        // committed together or not at all.
        SQLiteStatementWrapper insert(m_needs->preparedStatement(kInsertItem));
        if (item.dataType() == LocalDataItemDataType::StorageCache)
            createTriggers();
        insert.bind(qint64(item.localDataItemId()));
        insert.bind(qint32(item.dataType().value()));
        insert.bind(item.data());
        insert.exec();
    }
    // The inner block has ended by now, so the insert statement is released before the commit.
    m_needs->forceCommitTransaction();
}

LocalDataItem LocalDataItemDaoImpl::findLocalDataItemByLocalDataItemId(long long id)
{
    SQLiteStatementWrapper find(m_needs->preparedStatement(kFindItem));
    find.bind(qint64(id));
    // An unknown id is no error: the caller gets a default-constructed item.
    if (!find.nextRow())
        return LocalDataItem();
    // Columns are read by position, so the reads must follow the table order. They go into locals
    // because C++ leaves the evaluation order of function arguments unspecified; just the last
    // read can stay inside the constructor call.
    const qint64 itemId = find.nextInt64();
    const LocalDataItemDataType type = LocalDataItemDataType::fromInt(find.nextInt32());
    return LocalDataItem(itemId, type, find.nextByteArray());
}

QList<LocalDataItem> LocalDataItemDaoImpl::selectLocalDataItemsByDataType(LocalDataItemDataType const& type,
                                                                          int maxCount)
{
    // Only -1 picks the text without LIMIT. With maxCount 10 the ten lowest ids of the type are
    // returned, and with 0 the list is empty.
    SQLiteStatementWrapper select(m_needs->preparedStatement(maxCount == -1 ? kSelectByType : kSelectByTypeWithLimit));
    select.bind(qint32(type.value()));
    // The text without LIMIT has a single placeholder, so this second bind must be skipped for it.
    if (maxCount != -1)
        select.bind(qint32(maxCount));
    QList<LocalDataItem> items;
    while (select.nextRow()) {
        const qint64 itemId = select.nextInt64();
        const LocalDataItemDataType itemType = LocalDataItemDataType::fromInt(select.nextInt32());
        items.append(LocalDataItem(itemId, itemType, select.nextByteArray()));
    }
    return items;
}

void LocalDataItemDaoImpl::deleteLocalDataItemByLocalDataItemId(long long id)
{
    // The triggers stay in place here even if the deleted item was of the StorageCache type;
    // removing them is left to the delete by type.
    SQLiteStatementWrapper remove(m_needs->preparedStatement(kDeleteItem));
    remove.bind(qint64(id));
    remove.exec();
}

void LocalDataItemDaoImpl::deleteLocalDataItemsByDataType(LocalDataItemDataType const& type)
{
    {
        SQLiteStatementWrapper remove(m_needs->preparedStatement(kDeleteByType));
        remove.bind(qint32(type.value()));
        remove.exec();
    }
    // Runs after the block above has released the delete statement, so no statement of this method
    // is open while the schema changes.
    if (type == LocalDataItemDataType::StorageCache)
        removeTriggers();
}

void LocalDataItemDaoImpl::createTriggers()
{
    for (const QString& tableName : loadAvailableTableNames())
        for (const QString& operation : kTriggerOperations)
            createTrigger(tableName, operation);
}

void LocalDataItemDaoImpl::removeTriggers()
{
    for (const QString& tableName : loadAvailableTableNames())
        for (const QString& operation : kTriggerOperations)
            removeTrigger(tableName, operation);
}

QStringList LocalDataItemDaoImpl::loadAvailableTableNames()
{
    // The names are copied into a list first, so the query on sqlite_schema is finished before the
    // callers start to create or drop triggers, which alters that same table.
    QStringList names;
    SQLiteStatementWrapper select(m_needs->preparedStatement(kTableNames));
    while (select.nextRow())
        names.append(select.nextString());
    return names;
}

void LocalDataItemDaoImpl::createTrigger(const QString& tableName, const QString& operation)
{
    // For table ROOM and operation INSERT this gives CREATE TRIGGER IF NOT EXISTS
    // ON_ROOM_ROW_INSERT AFTER INSERT ON ROOM, followed by the delete. The type number is written
    // into the text because SQLite allows no bound parameters in a trigger. A trigger that has
    // fired remains, and IF NOT EXISTS lets the next store pass over it.
    const QString sql = QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + composeTriggerName(tableName, operation)
        + QStringLiteral(" AFTER ") + operation + QStringLiteral(" ON ") + tableName
        + QStringLiteral(" BEGIN DELETE FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ")
        + QString::number(LocalDataItemDataType::StorageCache) + QStringLiteral(";END");
    m_needs->execSqlQuery(sql.toUtf8());
}

void LocalDataItemDaoImpl::removeTrigger(const QString& tableName, const QString& operation)
{
    // IF EXISTS covers tables without a trigger, such as one created after the last StorageCache
    // item was stored.
    m_needs->execSqlQuery((QStringLiteral("DROP TRIGGER IF EXISTS ") + composeTriggerName(tableName, operation)).toUtf8());
}

QString LocalDataItemDaoImpl::composeTriggerName(const QString& tableName, const QString& operation)
{
    return QStringLiteral("ON_") + tableName + QStringLiteral("_ROW_") + operation;
}

}  // namespace storage_impl
