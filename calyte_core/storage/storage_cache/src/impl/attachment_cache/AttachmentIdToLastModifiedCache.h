#pragma once

#include "AttachmentDao.h"
#include "RoomIdToLastModifiedMaps.h"

namespace storage_cache_impl {

// Per room asked for since the last clear, the room's attachment ids with their last-modified
// times, patched by every write. The DAO is not owned.
class AttachmentIdToLastModifiedCache
{
public:
    explicit AttachmentIdToLastModifiedCache(AttachmentDao* dao);

    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId);
    // Both ends included; nothing when from lies above to.
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range);
    EntityIdToLastModifiedMap* getOrCreateAttachmentIdToLastModifiedMap(qint64 roomId);

    void onAttachmentInserted(const Attachment& attachment);
    void onAttachmentUpdated(const Attachment& newAttachment, const Attachment& oldAttachment);
    void onAttachmentDeleted(const Attachment& attachment);

    void clear() { m_maps.clear(); }
    qsizetype size() const { return m_maps.size(); }

private:
    RoomIdToLastModifiedMaps m_maps;
};

}  // namespace storage_cache_impl
