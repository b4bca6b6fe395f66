#pragma once

#include "SummaryChecksumHash.h"
#include "TextMessage.h"

#include <QByteArray>

namespace storage_cache_impl {

class TextMessageCache;

// Per room and page size, the summary checksum over the room's text-message map, read through
// the owner's id-to-last-modified cache. A write drops the rooms it touches. A room keeps at most
// kMaxPageSizesPerRoom page sizes. Saved with the storage cache's snapshot.
class TextMessageSummaryChecksumCache
{
public:
    static constexpr int kMaxPageSizesPerRoom = SummaryChecksumHash::kMaxPageSizesPerRoom;

    explicit TextMessageSummaryChecksumCache(TextMessageCache* textMessageCache);

    QByteArray textMessageSummaryChecksum(qint64 roomId, qint64 pageSize);

    void onTextMessageInserted(const TextMessage& textMessage);
    void onTextMessageUpdated(const TextMessage& newMessage, const TextMessage& oldMessage);
    void onTextMessageDeleted(const TextMessage& textMessage);

    void clear() { m_checksums.clear(); }
    qsizetype size() const { return m_checksums.size(); }

    // The nested form: (Int64 room id, ByteArray of (Int64 page size, ByteArray checksum) pairs).
    QByteArray toByteArray() const;
    // Leaves the cache as it was when the bytes do not read whole.
    bool fromByteArray(const QByteArray& bytes);

private:
    TextMessageCache* m_textMessageCache;
    SummaryChecksumHash m_checksums;
};

}  // namespace storage_cache_impl
