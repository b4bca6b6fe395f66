/*
 * Computes a room's checksum on demand and keeps it per page size until a write touches the room.
 * The write callbacks only discard; nothing is recalculated before the next request. That request
 * reads the owner's id-to-time map, so the map must already hold the write by then, or an outdated
 * checksum would be stored.
 */
#include "TextMessageSummaryChecksumCache.h"

#include "StorageCacheUtil.h"
#include "TextMessageCache.h"

namespace storage_cache_impl {

TextMessageSummaryChecksumCache::TextMessageSummaryChecksumCache(TextMessageCache* textMessageCache)
    : m_textMessageCache(textMessageCache)
{
}

QByteArray TextMessageSummaryChecksumCache::textMessageSummaryChecksum(qint64 roomId, qint64 pageSize)
{
    QByteArray checksum;
    if (m_checksums.find(roomId, pageSize, &checksum))
        return checksum;
    checksum = m_textMessageCache->textMessageIdToLastModifiedMap(roomId).paginate(pageSize).calculateChecksum();
    m_checksums.insert(roomId, pageSize, checksum);
    return checksum;
}

void TextMessageSummaryChecksumCache::onTextMessageInserted(const TextMessage& textMessage)
{
    m_checksums.removeRoom(textMessage.roomId());
}

void TextMessageSummaryChecksumCache::onTextMessageUpdated(const TextMessage& newMessage,
                                                           const TextMessage& oldMessage)
{
    // The page sizes of a room share one map, so all of them go at once. The second call matters
    // when the message moved: from room 5 to 6, both rooms' checksums change.
    m_checksums.removeRoom(newMessage.roomId());
    m_checksums.removeRoom(oldMessage.roomId());
}

void TextMessageSummaryChecksumCache::onTextMessageDeleted(const TextMessage& textMessage)
{
    m_checksums.removeRoom(textMessage.roomId());
}

QByteArray TextMessageSummaryChecksumCache::toByteArray() const
{
    return StorageCacheUtil::toByteArray(m_checksums.toHash());
}

bool TextMessageSummaryChecksumCache::fromByteArray(const QByteArray& bytes)
{
    QHash<qint64, QHash<qint64, QByteArray>> hash;
    if (!StorageCacheUtil::fromByteArray(bytes, &hash))
        return false;
    m_checksums.setHash(hash);
    return true;
}

}  // namespace storage_cache_impl
