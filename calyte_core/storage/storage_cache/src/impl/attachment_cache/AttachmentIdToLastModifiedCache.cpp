/*
 * Answers per-room queries for attachment times from m_maps, which loads a room through the DAO by
 * the lambda given in the constructor. Inserts, updates and deletes then patch single entries.
 */
#include "AttachmentIdToLastModifiedCache.h"

namespace storage_cache_impl {

AttachmentIdToLastModifiedCache::AttachmentIdToLastModifiedCache(AttachmentDao* dao)
    : m_maps([dao](qint64 roomId) { return dao->attachmentIdToLastModifiedMap(roomId); })
{
}

EntityIdToLastModifiedMap AttachmentIdToLastModifiedCache::attachmentIdToLastModifiedMap(qint64 roomId)
{
    // Returns a copy, so a caller's map does not follow later writes.
    return *getOrCreateAttachmentIdToLastModifiedMap(roomId);
}

EntityIdToLastModifiedMap AttachmentIdToLastModifiedCache::attachmentIdToLastModifiedMap(qint64 roomId,
                                                                                         const EntityIdRange& range)
{
    return getOrCreateAttachmentIdToLastModifiedMap(roomId)->submap(range);
}

EntityIdToLastModifiedMap* AttachmentIdToLastModifiedCache::getOrCreateAttachmentIdToLastModifiedMap(qint64 roomId)
{
    // The pointer leads into m_maps, so changes made through it alter the cached map itself.
    return m_maps.getOrCreate(roomId);
}

void AttachmentIdToLastModifiedCache::onAttachmentInserted(const Attachment& attachment)
{
    m_maps.set(attachment.roomId(), attachment.attachmentId(), attachment.lastModifiedUtcMillis());
}

void AttachmentIdToLastModifiedCache::onAttachmentUpdated(const Attachment& newAttachment,
                                                          const Attachment& oldAttachment)
{
    // Remove first, then set: with room and id unchanged, the reverse order would erase the new
    // time.
    onAttachmentDeleted(oldAttachment);
    onAttachmentInserted(newAttachment);
}

void AttachmentIdToLastModifiedCache::onAttachmentDeleted(const Attachment& attachment)
{
    m_maps.remove(attachment.roomId(), attachment.attachmentId());
}

}  // namespace storage_cache_impl
