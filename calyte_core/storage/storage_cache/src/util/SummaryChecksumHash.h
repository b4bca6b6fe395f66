#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QtGlobal>

namespace storage_cache_impl {

// Summary checksums by room and page size. Clients choose the page size, so a room keeps at most
// kMaxPageSizesPerRoom of them, the least recently used one dropped.
class SummaryChecksumHash
{
public:
    static constexpr int kMaxPageSizesPerRoom = 8;

    // A hit counts as a use.
    bool find(qint64 roomId, qint64 pageSize, QByteArray* checksum);
    void insert(qint64 roomId, qint64 pageSize, const QByteArray& checksum);
    void removeRoom(qint64 roomId) { m_roomIdToChecksums.remove(roomId); }

    void clear() { m_roomIdToChecksums.clear(); }
    qsizetype size() const { return m_roomIdToChecksums.size(); }

    QHash<qint64, QHash<qint64, QByteArray>> toHash() const;
    // Replaces everything; of a room with more page sizes than kept, arbitrary ones are dropped.
    void setHash(const QHash<qint64, QHash<qint64, QByteArray>>& hash);

private:
    struct RoomChecksums
    {
        QHash<qint64, QByteArray> pageSizeToChecksum;
        // Least recently used first.
        QList<qint64> pageSizesByUse;
    };

    QHash<qint64, RoomChecksums> m_roomIdToChecksums;
};

}  // namespace storage_cache_impl
