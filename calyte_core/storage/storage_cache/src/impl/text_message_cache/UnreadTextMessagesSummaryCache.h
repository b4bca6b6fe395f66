#pragma once

#include "TextMessageDao.h"
#include "UserToRoomRelationCache.h"

#include <QByteArray>
#include <QHash>
#include <QMap>

class StorageCache;

namespace storage_cache_impl {

// Per user asked for, the ids of the messages the user has not read, room by room; a room with
// nothing unread has no entry. New messages count for the present members of their room, read
// through the storage cache's membership cache. Joining a room adds nothing to a present user;
// leaving it drops the room's unread ids. Saved with the storage cache's snapshot. Neither the
// DAO nor the storage cache is owned.
class UnreadTextMessagesSummaryCache : public UserToRoomRelationCacheListener
{
public:
    UnreadTextMessagesSummaryCache(TextMessageDao* dao, StorageCache* storageCache);
    ~UnreadTextMessagesSummaryCache() override;
    UnreadTextMessagesSummaryCache(const UnreadTextMessagesSummaryCache&) = delete;
    UnreadTextMessagesSummaryCache& operator=(const UnreadTextMessagesSummaryCache&) = delete;

    // Never null; loads the user from the DAO first when not present.
    UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(qint64 userId);
    QMap<qint64, FlatSet<qint64>>* getOrCreateRoomIdToUnreadTextMessageIdsMap(qint64 userId);

    void onTextMessageInserted(const TextMessage& textMessage);
    void onTextMessageUpdated(const TextMessage& newMessage, const TextMessage& oldMessage);
    void onTextMessageDeleted(const TextMessage& textMessage);
    void onUserToRoomRelationDeleted(qint64 userId, qint64 roomId) override;

    // The user has read these messages; a user not present stays so.
    void removeAllTextMessageIds(qint64 userId, const FlatSet<qint64>& textMessageIds);
    // The user has read the whole room; a user not present stays so.
    void removeTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId);

    void clear();
    qsizetype size() const { return m_userIdToRoomIdToUnreadIds.size(); }

    // One ByteArray per present user, each that user's summary form; no count.
    QByteArray toByteArray() const;
    // Leaves the cache as it was when the bytes do not read whole.
    bool fromByteArray(const QByteArray& bytes);

private:
    using RoomIdToUnreadIds = QMap<qint64, FlatSet<qint64>>;

    TextMessageDao* m_dao;
    StorageCache* m_storageCache;
    QHash<qint64, RoomIdToUnreadIds*> m_userIdToRoomIdToUnreadIds;
};

}  // namespace storage_cache_impl
