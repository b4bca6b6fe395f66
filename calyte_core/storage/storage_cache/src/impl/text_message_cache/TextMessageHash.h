#pragma once

#include "ExpiringCache.h"
#include "TextMessageDao.h"

namespace storage_cache_impl {

// The text messages used last (at most kCapacity). A write drops what it touches; the next read
// loads it. The DAO is not owned.
class TextMessageHash
{
public:
    static constexpr qint64 kCapacity = 10240;

    explicit TextMessageHash(TextMessageDao* dao);

    // A message that does not exist is not remembered: each later request reads the DAO again.
    TextMessage findTextMessageByTextMessageId(qint64 textMessageId);
    // One id at a time, ascending; the ids without a message are left out.
    TextMessageSet selectTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds);

    void onTextMessageInserted(const TextMessage& textMessage);
    void onTextMessageUpdated(const TextMessage& newMessage, const TextMessage& oldMessage);
    void onTextMessageDeleted(const TextMessage& textMessage);

    void clear() { m_hash.clear(); }
    qint64 size() const { return m_hash.size(); }

private:
    TextMessageDao* m_dao;
    ExpiringCache<TextMessage> m_hash;
};

}  // namespace storage_cache_impl
