#pragma once

#include "EntityIdToLastModifiedCache.h"
#include "StorageCacheUtil.h"
#include "SummaryChecksumHash.h"

#include <QByteArray>

namespace storage_cache_impl {

// Per room and page size, the summary checksum over the room's map of one entity kind, read
// through the owner's id-to-last-modified cache (not owned). A write drops the rooms it touches.
// A room keeps at most kMaxPageSizesPerRoom page sizes.
template <typename Traits>
class EntitySummaryChecksumCache
{
public:
    using Entity = typename Traits::Entity;

    static constexpr int kMaxPageSizesPerRoom = SummaryChecksumHash::kMaxPageSizesPerRoom;

    explicit EntitySummaryChecksumCache(EntityIdToLastModifiedCache<Traits>* idToLastModifiedCache)
        : m_idToLastModifiedCache(idToLastModifiedCache)
    {
    }

    QByteArray summaryChecksum(qint64 roomId, qint64 pageSize)
    {
        QByteArray checksum;
        if (m_checksums.find(roomId, pageSize, &checksum))
            return checksum;
        checksum = m_idToLastModifiedCache->getOrCreateMap(roomId)->paginate(pageSize).calculateChecksum();
        m_checksums.insert(roomId, pageSize, checksum);
        return checksum;
    }

    void onInserted(const Entity& entity) { m_checksums.removeRoom(entity.roomId()); }
    void onUpdated(const Entity& newEntity, const Entity& oldEntity)
    {
        m_checksums.removeRoom(newEntity.roomId());
        m_checksums.removeRoom(oldEntity.roomId());
    }
    void onDeleted(const Entity& entity) { m_checksums.removeRoom(entity.roomId()); }

    void clear() { m_checksums.clear(); }
    qsizetype size() const { return m_checksums.size(); }

    // For an owner that saves its checksums with the storage cache's snapshot. The nested form:
    // (Int64 room id, ByteArray of (Int64 page size, ByteArray checksum) pairs).
    QByteArray toByteArray() const { return StorageCacheUtil::toByteArray(m_checksums.toHash()); }
    // Leaves the cache as it was when the bytes do not read whole.
    bool fromByteArray(const QByteArray& bytes)
    {
        QHash<qint64, QHash<qint64, QByteArray>> hash;
        if (!StorageCacheUtil::fromByteArray(bytes, &hash))
            return false;
        m_checksums.setHash(hash);
        return true;
    }

private:
    EntityIdToLastModifiedCache<Traits>* m_idToLastModifiedCache;
    SummaryChecksumHash m_checksums;
};

}  // namespace storage_cache_impl
