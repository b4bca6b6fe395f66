#include "AttachmentSummaryChecksumCache.h"

#include "AttachmentCache.h"

namespace storage_cache_impl {

AttachmentSummaryChecksumCache::AttachmentSummaryChecksumCache(AttachmentCache* attachmentCache)
    : m_attachmentCache(attachmentCache)
{
}

QByteArray AttachmentSummaryChecksumCache::attachmentSummaryChecksum(qint64 roomId, qint64 pageSize)
{
    auto room = m_roomIdToChecksums.find(roomId);
    if (room != m_roomIdToChecksums.end()) {
        auto hit = room->pageSizeToChecksum.constFind(pageSize);
        if (hit != room->pageSizeToChecksum.cend()) {
            room->pageSizesByUse.removeOne(pageSize);
            room->pageSizesByUse.append(pageSize);
            return *hit;
        }
    }
    const QByteArray checksum =
        m_attachmentCache->attachmentIdToLastModifiedMap(roomId).paginate(pageSize).calculateChecksum();
    RoomChecksums& checksums = m_roomIdToChecksums[roomId];
    if (checksums.pageSizesByUse.size() >= kMaxPageSizesPerRoom)
        checksums.pageSizeToChecksum.remove(checksums.pageSizesByUse.takeFirst());
    checksums.pageSizeToChecksum.insert(pageSize, checksum);
    checksums.pageSizesByUse.append(pageSize);
    return checksum;
}

void AttachmentSummaryChecksumCache::onAttachmentInserted(const Attachment& attachment)
{
    m_roomIdToChecksums.remove(attachment.roomId());
}

void AttachmentSummaryChecksumCache::onAttachmentUpdated(const Attachment& newAttachment,
                                                         const Attachment& oldAttachment)
{
    m_roomIdToChecksums.remove(newAttachment.roomId());
    m_roomIdToChecksums.remove(oldAttachment.roomId());
}

void AttachmentSummaryChecksumCache::onAttachmentDeleted(const Attachment& attachment)
{
    m_roomIdToChecksums.remove(attachment.roomId());
}

void AttachmentSummaryChecksumCache::clear()
{
    m_roomIdToChecksums.clear();
}

}  // namespace storage_cache_impl
