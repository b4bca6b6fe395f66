#pragma once

#include "Attachment.h"

#include <QByteArray>
#include <QHash>
#include <QList>

namespace storage_cache_impl {

class AttachmentCache;

// Per room and page size, the summary checksum over the room's attachment map. A write drops the
// rooms it touches. Clients choose the page size, so a room keeps at most kMaxPageSizesPerRoom
// of them, the least recently used one dropped.
class AttachmentSummaryChecksumCache
{
public:
    static constexpr int kMaxPageSizesPerRoom = 8;

    explicit AttachmentSummaryChecksumCache(AttachmentCache* attachmentCache);

    QByteArray attachmentSummaryChecksum(qint64 roomId, qint64 pageSize);

    void onAttachmentInserted(const Attachment& attachment);
    void onAttachmentUpdated(const Attachment& newAttachment, const Attachment& oldAttachment);
    void onAttachmentDeleted(const Attachment& attachment);

    void clear();
    qsizetype size() const { return m_roomIdToChecksums.size(); }

private:
    struct RoomChecksums
    {
        QHash<qint64, QByteArray> pageSizeToChecksum;
        // Least recently used first.
        QList<qint64> pageSizesByUse;
    };

    AttachmentCache* m_attachmentCache;
    QHash<qint64, RoomChecksums> m_roomIdToChecksums;
};

}  // namespace storage_cache_impl
