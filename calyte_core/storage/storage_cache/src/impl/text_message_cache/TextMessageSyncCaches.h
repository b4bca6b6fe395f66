#pragma once

#include "EntitySummaryChecksumCache.h"
#include "TextMessageDao.h"

namespace storage_cache_impl {

// The text-message kind of the synchronisation caches. Its summary checksums are saved with the
// storage cache's snapshot.
struct TextMessageSyncTraits
{
    using Entity = TextMessage;
    using Dao = TextMessageDao;

    static qint64 idOf(const TextMessage& textMessage) { return textMessage.textMessageId(); }
    static EntityIdToLastModifiedMap loadMap(TextMessageDao* dao, qint64 roomId)
    {
        return dao->textMessageIdToLastModifiedMap(roomId);
    }
};

using TextMessageIdToLastModifiedCache = EntityIdToLastModifiedCache<TextMessageSyncTraits>;
using TextMessageSummaryChecksumCache = EntitySummaryChecksumCache<TextMessageSyncTraits>;

}  // namespace storage_cache_impl
