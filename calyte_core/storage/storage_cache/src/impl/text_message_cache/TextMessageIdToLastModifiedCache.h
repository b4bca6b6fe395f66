#pragma once

#include "RoomIdToLastModifiedMaps.h"
#include "TextMessageDao.h"

namespace storage_cache_impl {

// Per room asked for since the last clear, the room's text-message ids with their last-modified
// times, patched by every write. The DAO's ranged statement is never used: a range is cut from
// the whole room. The DAO is not owned.
class TextMessageIdToLastModifiedCache
{
public:
    explicit TextMessageIdToLastModifiedCache(TextMessageDao* dao);

    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId);
    // Both ends included.
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range);
    EntityIdToLastModifiedMap* getOrCreateTextMessageIdToLastModifiedMap(qint64 roomId);

    void onTextMessageInserted(const TextMessage& textMessage);
    void onTextMessageUpdated(const TextMessage& newMessage, const TextMessage& oldMessage);
    void onTextMessageDeleted(const TextMessage& textMessage);

    void clear() { m_maps.clear(); }
    qsizetype size() const { return m_maps.size(); }

private:
    RoomIdToLastModifiedMaps m_maps;
};

}  // namespace storage_cache_impl
