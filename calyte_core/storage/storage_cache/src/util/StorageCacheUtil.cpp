/*
 * Converts flat and nested hashes to bytes and back. The nested form reuses the flat one for its
 * inner hashes, so both directions share a single pair layout. Writers and readers must keep the
 * same order, key before value, because the pairs carry no names.
 */
#include "StorageCacheUtil.h"

#include "ArgList.h"
#include "ArgReader.h"

#include <QDebug>

namespace storage_cache_impl {

QByteArray StorageCacheUtil::toByteArray(const QHash<qint64, QByteArray>& hash)
{
    ArgList args;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendByteArray(it.value());
    }
    return args.data();
}

QByteArray StorageCacheUtil::toByteArray(const QHash<qint64, QHash<qint64, QByteArray>>& hash)
{
    ArgList args;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        args.appendInt64(it.key());
        // For {7: {50: c}} this writes 7, then one byte array that itself holds 50 and c.
        args.appendByteArray(toByteArray(it.value()));
    }
    return args.data();
}

bool StorageCacheUtil::fromByteArray(const QByteArray& bytes, QHash<qint64, QByteArray>* hash)
{
    QHash<qint64, QByteArray> result;
    ArgReader reader(bytes);
    while (reader.hasNext()) {
        const qint64 key = reader.nextInt64();
        const QByteArray value = reader.nextByteArray();
        // A pair cut short is kept out of the result, and the check after the loop then rejects
        // the input as a whole.
        if (!reader.hasError())
            result.insert(key, value);
    }
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return false;
    }
    *hash = result;
    return true;
}

bool StorageCacheUtil::fromByteArray(const QByteArray& bytes, QHash<qint64, QHash<qint64, QByteArray>>* hash)
{
    QHash<qint64, QHash<qint64, QByteArray>> result;
    ArgReader reader(bytes);
    while (reader.hasNext()) {
        const qint64 key = reader.nextInt64();
        const QByteArray innerBytes = reader.nextByteArray();
        if (reader.hasError())
            break;
        QHash<qint64, QByteArray> inner;
        // The flat reader has already logged its error, so this return adds no second message.
        if (!fromByteArray(innerBytes, &inner))
            return false;
        result.insert(key, inner);
    }
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return false;
    }
    *hash = result;
    return true;
}

}  // namespace storage_cache_impl
