#pragma once

#include "LocalDataItemDao.h"

#include <QStringList>

namespace storage_impl {

class DaoImplNeeds;

// A stored item of the StorageCache type (the saved snapshot of the storage cache) must not
// outlive a change of the data it summarises: storing one installs triggers on every other table
// that delete it at the first change of any row; deleting the items of that type removes the
// triggers. Every insert of an item is committed at once.
class LocalDataItemDaoImpl : public LocalDataItemDao
{
public:
    // Creates LOCAL_DATA_ITEM and its index.
    explicit LocalDataItemDaoImpl(DaoImplNeeds* needs);

    long long nextLocalDataItemId() override;
    // A snapshot item is stored only once its triggers exist, inside the same transaction.
    void insertOrReplaceLocalDataItem(LocalDataItem const& item) override;
    LocalDataItem findLocalDataItemByLocalDataItemId(long long id) override;
    QList<LocalDataItem> selectLocalDataItemsByDataType(LocalDataItemDataType const& type, int maxCount) override;
    void deleteLocalDataItemByLocalDataItemId(long long id) override;
    void deleteLocalDataItemsByDataType(LocalDataItemDataType const& type) override;

private:
    void createTriggers();
    void removeTriggers();
    QStringList loadAvailableTableNames();
    void createTrigger(const QString& tableName, const QString& operation);
    void removeTrigger(const QString& tableName, const QString& operation);
    static QString composeTriggerName(const QString& tableName, const QString& operation);

    DaoImplNeeds* m_needs;
};

}  // namespace storage_impl
