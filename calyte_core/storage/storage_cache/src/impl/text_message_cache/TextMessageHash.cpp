/*
 * Answers message lookups from m_hash and falls back to the DAO on a miss, while the write
 * callbacks only evict, so a stored message has come from a DAO read.
 */
#include "TextMessageHash.h"

namespace storage_cache_impl {

TextMessageHash::TextMessageHash(TextMessageDao* dao)
    : m_dao(dao)
    , m_hash(kCapacity)
{
}

TextMessage TextMessageHash::findTextMessageByTextMessageId(qint64 textMessageId)
{
    if (m_hash.contains(textMessageId))
        return m_hash.value(textMessageId);
    const TextMessage textMessage = m_dao->findTextMessageByTextMessageId(textMessageId);
    if (!textMessage.isNull())
        m_hash.insert(textMessageId, textMessage);
    return textMessage;
}

TextMessageSet TextMessageHash::selectTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds)
{
    QList<TextMessage> found;
    // Each id goes through the single lookup, so ids not held cost one DAO read apiece: 50 ids
    // with 45 held make 5 reads.
    for (qint64 textMessageId : textMessageIds) {
        const TextMessage textMessage = findTextMessageByTextMessageId(textMessageId);
        if (!textMessage.isNull())
            found.append(textMessage);
    }
    return TextMessageSet(found);
}

void TextMessageHash::onTextMessageInserted(const TextMessage& textMessage)
{
    m_hash.remove(textMessage.textMessageId());
}

void TextMessageHash::onTextMessageUpdated(const TextMessage& newMessage, const TextMessage& oldMessage)
{
    // Both ids are evicted in case they differ; when they are equal, the first call has already
    // done the work.
    m_hash.remove(oldMessage.textMessageId());
    m_hash.remove(newMessage.textMessageId());
}

void TextMessageHash::onTextMessageDeleted(const TextMessage& textMessage)
{
    m_hash.remove(textMessage.textMessageId());
}

}  // namespace storage_cache_impl
