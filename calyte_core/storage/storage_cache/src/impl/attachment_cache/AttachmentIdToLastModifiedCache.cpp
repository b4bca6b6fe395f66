#include "AttachmentIdToLastModifiedCache.h"

namespace storage_cache_impl {

AttachmentIdToLastModifiedCache::AttachmentIdToLastModifiedCache(AttachmentDao* dao)
    : m_dao(dao)
{
}

AttachmentIdToLastModifiedCache::~AttachmentIdToLastModifiedCache()
{
    clear();
}

EntityIdToLastModifiedMap AttachmentIdToLastModifiedCache::attachmentIdToLastModifiedMap(qint64 roomId)
{
    return *getOrCreateAttachmentIdToLastModifiedMap(roomId);
}

EntityIdToLastModifiedMap AttachmentIdToLastModifiedCache::attachmentIdToLastModifiedMap(qint64 roomId,
                                                                                         const EntityIdRange& range)
{
    return getOrCreateAttachmentIdToLastModifiedMap(roomId)->submap(range);
}

EntityIdToLastModifiedMap* AttachmentIdToLastModifiedCache::getOrCreateAttachmentIdToLastModifiedMap(qint64 roomId)
{
    EntityIdToLastModifiedMap* map = m_roomIdToMap.value(roomId, nullptr);
    if (map == nullptr) {
        // Read before registering: a failed read leaves the room not held.
        map = new EntityIdToLastModifiedMap(m_dao->attachmentIdToLastModifiedMap(roomId));
        m_roomIdToMap.insert(roomId, map);
    }
    return map;
}

void AttachmentIdToLastModifiedCache::onAttachmentInserted(const Attachment& attachment)
{
    if (EntityIdToLastModifiedMap* map = m_roomIdToMap.value(attachment.roomId(), nullptr))
        map->insert(attachment.attachmentId(), attachment.lastModifiedUtcMillis());
}

void AttachmentIdToLastModifiedCache::onAttachmentUpdated(const Attachment& newAttachment,
                                                          const Attachment& oldAttachment)
{
    onAttachmentDeleted(oldAttachment);
    onAttachmentInserted(newAttachment);
}

void AttachmentIdToLastModifiedCache::onAttachmentDeleted(const Attachment& attachment)
{
    if (EntityIdToLastModifiedMap* map = m_roomIdToMap.value(attachment.roomId(), nullptr))
        map->remove(attachment.attachmentId());
}

void AttachmentIdToLastModifiedCache::clear()
{
    qDeleteAll(m_roomIdToMap);
    m_roomIdToMap.clear();
}

}  // namespace storage_cache_impl
