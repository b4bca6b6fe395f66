/*
 * Computes a room's summary checksum once per page size and reuses it until a write touches the
 * room. On a miss the data comes from the AttachmentCache's map.
 */
#include "AttachmentSummaryChecksumCache.h"

#include "AttachmentCache.h"

namespace storage_cache_impl {

AttachmentSummaryChecksumCache::AttachmentSummaryChecksumCache(AttachmentCache* attachmentCache)
    : m_attachmentCache(attachmentCache)
{
}

QByteArray AttachmentSummaryChecksumCache::attachmentSummaryChecksum(qint64 roomId, qint64 pageSize)
{
    QByteArray checksum;
    if (m_checksums.find(roomId, pageSize, &checksum))
        return checksum;
    // The page size is part of the key because it decides how the map is split before the checksum
    // is taken.
    checksum = m_attachmentCache->attachmentIdToLastModifiedMap(roomId).paginate(pageSize).calculateChecksum();
    m_checksums.insert(roomId, pageSize, checksum);
    return checksum;
}

void AttachmentSummaryChecksumCache::onAttachmentInserted(const Attachment& attachment)
{
    m_checksums.removeRoom(attachment.roomId());
}

void AttachmentSummaryChecksumCache::onAttachmentUpdated(const Attachment& newAttachment,
                                                         const Attachment& oldAttachment)
{
    // A move from room 3 to room 4 changes both summaries, so both rooms are dropped.
    m_checksums.removeRoom(newAttachment.roomId());
    m_checksums.removeRoom(oldAttachment.roomId());
}

void AttachmentSummaryChecksumCache::onAttachmentDeleted(const Attachment& attachment)
{
    m_checksums.removeRoom(attachment.roomId());
}

}  // namespace storage_cache_impl
