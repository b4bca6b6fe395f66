/*
 * Keeps id-to-time maps per room in m_maps, whose loader reads a room from the DAO on first
 * request. Both map readers go through the same get-or-create step and return copies. The write
 * callbacks patch only rooms already held.
 */
#include "TextMessageIdToLastModifiedCache.h"

namespace storage_cache_impl {

TextMessageIdToLastModifiedCache::TextMessageIdToLastModifiedCache(TextMessageDao* dao)
    : m_maps([dao](qint64 roomId) { return dao->textMessageIdToLastModifiedMap(roomId); })
{
}

EntityIdToLastModifiedMap TextMessageIdToLastModifiedCache::textMessageIdToLastModifiedMap(qint64 roomId)
{
    return *getOrCreateTextMessageIdToLastModifiedMap(roomId);
}

EntityIdToLastModifiedMap TextMessageIdToLastModifiedCache::textMessageIdToLastModifiedMap(qint64 roomId,
                                                                                           const EntityIdRange& range)
{
    return getOrCreateTextMessageIdToLastModifiedMap(roomId)->submap(range);
}

EntityIdToLastModifiedMap* TextMessageIdToLastModifiedCache::getOrCreateTextMessageIdToLastModifiedMap(qint64 roomId)
{
    // m_maps keeps ownership, so the pointer must not be used after clear().
    return m_maps.getOrCreate(roomId);
}

void TextMessageIdToLastModifiedCache::onTextMessageInserted(const TextMessage& textMessage)
{
    m_maps.set(textMessage.roomId(), textMessage.textMessageId(), textMessage.lastModifiedUtcMillis());
}

void TextMessageIdToLastModifiedCache::onTextMessageUpdated(const TextMessage& newMessage,
                                                            const TextMessage& oldMessage)
{
    // Removal comes first: with an unchanged room and id, the reverse order would erase the entry
    // just set. For a move from room 5 to 6, map 5 loses the id and map 6 gains it if held.
    m_maps.remove(oldMessage.roomId(), oldMessage.textMessageId());
    onTextMessageInserted(newMessage);
}

void TextMessageIdToLastModifiedCache::onTextMessageDeleted(const TextMessage& textMessage)
{
    m_maps.remove(textMessage.roomId(), textMessage.textMessageId());
}

}  // namespace storage_cache_impl
