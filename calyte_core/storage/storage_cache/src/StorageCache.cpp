#include "StorageCache.h"

StorageCache::StorageCache(QObject* parent)
    : Storage(parent)
{
}

StorageCache::~StorageCache() = default;
