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
    // A room not held is read whole on its first use, the message included: reading it here
    // would make a room's first write cost as much as the room is large.
    const auto it = m_roomIdToUserIds.find(textMessage.roomId());
    if (it != m_roomIdToUserIds.end())
        it->insert(textMessage.userId());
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
