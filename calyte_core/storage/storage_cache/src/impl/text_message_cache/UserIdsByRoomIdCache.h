#pragma once

#include "TextMessageDao.h"

#include <QHash>

namespace storage_cache_impl {

// Per room asked for, the ids of the users who wrote in it. A new message adds its author to a
// held room; a deleted or moved one drops its room, which is read again on next use. The DAO is
// not owned.
class UserIdsByRoomIdCache
{
public:
    explicit UserIdsByRoomIdCache(TextMessageDao* dao);

    FlatSet<qint64> userIdsByRoomId(qint64 roomId);

    void onTextMessageInserted(const TextMessage& textMessage);
    void onTextMessageUpdated(const TextMessage& newMessage, const TextMessage& oldMessage);
    void onTextMessageDeleted(const TextMessage& textMessage);

    void clear() { m_roomIdToUserIds.clear(); }
    qsizetype size() const { return m_roomIdToUserIds.size(); }

private:
    TextMessageDao* m_dao;
    QHash<qint64, FlatSet<qint64>> m_roomIdToUserIds;
};

}  // namespace storage_cache_impl
