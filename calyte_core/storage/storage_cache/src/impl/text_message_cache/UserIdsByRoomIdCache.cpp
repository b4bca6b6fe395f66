#include "UserIdsByRoomIdCache.h"

namespace storage_cache_impl {

UserIdsByRoomIdCache::UserIdsByRoomIdCache(TextMessageDao* dao)
    : m_dao(dao)
{
}

FlatSet<qint64> UserIdsByRoomIdCache::userIdsByRoomId(qint64 roomId)
{
    auto it = m_roomIdToUserIds.constFind(roomId);
    if (it == m_roomIdToUserIds.cend())
        it = m_roomIdToUserIds.insert(roomId, m_dao->selectUserIdsWhoCreatedTextMessagesInRoom(roomId));
    return *it;
}

void UserIdsByRoomIdCache::onTextMessageInserted(const TextMessage& textMessage)
{
    FlatSet<qint64> userIds = userIdsByRoomId(textMessage.roomId());
    if (userIds.contains(textMessage.userId()))
        return;
    userIds.insert(textMessage.userId());
    m_roomIdToUserIds.insert(textMessage.roomId(), userIds);
}

void UserIdsByRoomIdCache::onTextMessageUpdated(const TextMessage& newMessage, const TextMessage& oldMessage)
{
    if (TextMessage::isEqualByDatabaseKeysAndParent(newMessage, oldMessage))
        return;
    m_roomIdToUserIds.remove(oldMessage.roomId());
    onTextMessageInserted(newMessage);
}

void UserIdsByRoomIdCache::onTextMessageDeleted(const TextMessage& textMessage)
{
    m_roomIdToUserIds.remove(textMessage.roomId());
}

}  // namespace storage_cache_impl
