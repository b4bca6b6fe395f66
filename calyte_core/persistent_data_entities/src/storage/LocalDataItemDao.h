#pragma once

#include "LocalDataItem.h"
#include "LocalDataItemDataType.h"

#include <QList>

// Typed blobs of the installation.
class LocalDataItemDao
{
public:
    virtual ~LocalDataItemDao() {}

    virtual long long nextLocalDataItemId() = 0;
    virtual void insertOrReplaceLocalDataItem(LocalDataItem const& item) = 0;
    virtual LocalDataItem findLocalDataItemByLocalDataItemId(long long id) = 0;
    // Ascending by id; maxCount -1 gives all, any other value at most that many of the lowest ids.
    virtual QList<LocalDataItem> selectLocalDataItemsByDataType(LocalDataItemDataType const& type, int maxCount) = 0;
    virtual void deleteLocalDataItemByLocalDataItemId(long long id) = 0;
    virtual void deleteLocalDataItemsByDataType(LocalDataItemDataType const& type) = 0;
};
