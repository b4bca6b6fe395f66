#pragma once

#include "Storage.h"

// A storage that answers every DAO getter with a cache over the DAO of a storage it wraps. The
// caches reach their siblings (rooms, memberships) through it.
class StorageCache : public Storage
{
public:
    explicit StorageCache(QObject* parent);
    ~StorageCache() override;

    // A caching storage that owns storage and has loaded its saved snapshot. DataLayerException
    // passes through.
    static StorageCache* createImpl(Storage* storage, QObject* parent);
};
