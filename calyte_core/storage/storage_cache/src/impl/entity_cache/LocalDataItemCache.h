#pragma once

#include "LocalDataItemDao.h"

#include <QString>

namespace storage_cache_impl {

// Holds nothing: every call goes to the DAO (not owned) as it is, so that every DAO the storage
// cache hands out is one of its own.
class LocalDataItemCache : public LocalDataItemDao
{
public:
    explicit LocalDataItemCache(LocalDataItemDao* dao);

    long long nextLocalDataItemId() override;
    void insertOrReplaceLocalDataItem(const LocalDataItem& item) override;
    LocalDataItem findLocalDataItemByLocalDataItemId(long long id) override;
    QList<LocalDataItem> selectLocalDataItemsByDataType(const LocalDataItemDataType& type, int maxCount) override;
    void deleteLocalDataItemByLocalDataItemId(long long id) override;
    void deleteLocalDataItemsByDataType(const LocalDataItemDataType& type) override;

    void clear() {}
    QString toString() const;

private:
    LocalDataItemDao* m_dao;
};

}  // namespace storage_cache_impl
