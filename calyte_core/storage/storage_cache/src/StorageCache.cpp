/*
 * Lets callers obtain a StorageCacheImpl through the StorageCache base, without including its
 * header.
 */
#include "StorageCache.h"

#include "StorageCacheImpl.h"

StorageCache::StorageCache(QObject* parent)
    : Storage(parent)
{
}

StorageCache::~StorageCache() = default;

StorageCache* StorageCache::createImpl(Storage* storage, QObject* parent)
{
    return new storage_cache_impl::StorageCacheImpl(storage, parent);
}
