#pragma once

#include "Attachment.h"
#include "SummaryChecksumHash.h"

#include <QByteArray>

namespace storage_cache_impl {

class AttachmentCache;

// Per room and page size, the summary checksum over the room's attachment map. A write drops the
// rooms it touches. A room keeps at most kMaxPageSizesPerRoom page sizes.
class AttachmentSummaryChecksumCache
{
public:
    static constexpr int kMaxPageSizesPerRoom = SummaryChecksumHash::kMaxPageSizesPerRoom;

    explicit AttachmentSummaryChecksumCache(AttachmentCache* attachmentCache);

    QByteArray attachmentSummaryChecksum(qint64 roomId, qint64 pageSize);

    void onAttachmentInserted(const Attachment& attachment);
    void onAttachmentUpdated(const Attachment& newAttachment, const Attachment& oldAttachment);
    void onAttachmentDeleted(const Attachment& attachment);

    void clear() { m_checksums.clear(); }
    qsizetype size() const { return m_checksums.size(); }

private:
    AttachmentCache* m_attachmentCache;
    SummaryChecksumHash m_checksums;
};

}  // namespace storage_cache_impl
