#pragma once

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

namespace storage_cache_impl {

// Byte forms of the hashes the text-message caches keep. Flat: an ArgList of (Int64 key,
// ByteArray value) pairs; nested: (Int64 key, ByteArray holding the inner flat form) pairs. No
// count, pairs in hash order. The readers fill the target only on success and log what failed.
class StorageCacheUtil
{
public:
    static QByteArray toByteArray(const QHash<qint64, QByteArray>& hash);
    static QByteArray toByteArray(const QHash<qint64, QHash<qint64, QByteArray>>& hash);

    static bool fromByteArray(const QByteArray& bytes, QHash<qint64, QByteArray>* hash);
    static bool fromByteArray(const QByteArray& bytes, QHash<qint64, QHash<qint64, QByteArray>>* hash);
};

}  // namespace storage_cache_impl
