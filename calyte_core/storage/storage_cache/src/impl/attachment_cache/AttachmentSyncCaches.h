/*
 * Binds the generic per-room map and checksum caches to attachments. Both aliases use the same
 * traits, which supply the entity and DAO types, the id and the loader.
 */
#pragma once

#include "AttachmentDao.h"
#include "EntitySummaryChecksumCache.h"

namespace storage_cache_impl {

// The attachment kind of the synchronisation caches.
struct AttachmentSyncTraits
{
    using Entity = Attachment;
    using Dao = AttachmentDao;

    static qint64 idOf(const Attachment& attachment) { return attachment.attachmentId(); }
    // Loads the whole room, without an id range.
    static EntityIdToLastModifiedMap loadMap(AttachmentDao* dao, qint64 roomId)
    {
        return dao->attachmentIdToLastModifiedMap(roomId);
    }
};

using AttachmentIdToLastModifiedCache = EntityIdToLastModifiedCache<AttachmentSyncTraits>;
using AttachmentSummaryChecksumCache = EntitySummaryChecksumCache<AttachmentSyncTraits>;

}  // namespace storage_cache_impl
