/*
 * Stores checksums per room together with a list of page sizes in order of use. Both lookups and
 * inserts move a page size to the end of that list, which leaves the next one to evict at the
 * front. The hash and the list must hold the same page sizes, or eviction would miss its entry.
 */
#include "SummaryChecksumHash.h"

namespace storage_cache_impl {

bool SummaryChecksumHash::find(qint64 roomId, qint64 pageSize, QByteArray* checksum)
{
    auto room = m_roomIdToChecksums.find(roomId);
    if (room == m_roomIdToChecksums.end())
        return false;
    auto hit = room->pageSizeToChecksum.constFind(pageSize);
    if (hit == room->pageSizeToChecksum.cend())
        return false;
    room->pageSizesByUse.removeOne(pageSize);
    room->pageSizesByUse.append(pageSize);
    *checksum = *hit;
    return true;
}

void SummaryChecksumHash::insert(qint64 roomId, qint64 pageSize, const QByteArray& checksum)
{
    RoomChecksums& checksums = m_roomIdToChecksums[roomId];
    // A page size already held is only moved and overwritten, evicting nothing. With sizes 1 to 8
    // held and 1 used longest ago, inserting 9 drops 1.
    if (checksums.pageSizeToChecksum.contains(pageSize))
        checksums.pageSizesByUse.removeOne(pageSize);
    else if (checksums.pageSizesByUse.size() >= kMaxPageSizesPerRoom)
        checksums.pageSizeToChecksum.remove(checksums.pageSizesByUse.takeFirst());
    checksums.pageSizeToChecksum.insert(pageSize, checksum);
    checksums.pageSizesByUse.append(pageSize);
}

QHash<qint64, QHash<qint64, QByteArray>> SummaryChecksumHash::toHash() const
{
    QHash<qint64, QHash<qint64, QByteArray>> hash;
    for (auto it = m_roomIdToChecksums.cbegin(); it != m_roomIdToChecksums.cend(); ++it)
        hash.insert(it.key(), it->pageSizeToChecksum);
    return hash;
}

void SummaryChecksumHash::setHash(const QHash<qint64, QHash<qint64, QByteArray>>& hash)
{
    m_roomIdToChecksums.clear();
    for (auto room = hash.cbegin(); room != hash.cend(); ++room) {
        // Going through insert() applies the limit and rebuilds the order of use, which toHash()
        // does not carry.
        for (auto it = room->cbegin(); it != room->cend(); ++it)
            insert(room.key(), it.key(), it.value());
    }
}

}  // namespace storage_cache_impl
