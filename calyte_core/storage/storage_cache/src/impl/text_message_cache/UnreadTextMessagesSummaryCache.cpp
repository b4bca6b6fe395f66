/*
 * Tracks unread message ids per user in heap-allocated maps that this class owns through raw
 * pointers. A user's map is loaded from the DAO on first request; after that, message writes, read
 * marks and departures from rooms patch it in place. Users not held are skipped by those patches.
 * The snapshot methods write out the held users and replace them all on a successful load.
 */
#include "UnreadTextMessagesSummaryCache.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "StorageCache.h"

#include <QDebug>

namespace storage_cache_impl {

UnreadTextMessagesSummaryCache::UnreadTextMessagesSummaryCache(TextMessageDao* dao, StorageCache* storageCache)
    : m_dao(dao)
    , m_storageCache(storageCache)
{
}

UnreadTextMessagesSummaryCache::~UnreadTextMessagesSummaryCache()
{
    clear();
}

UnreadTextMessagesSummary UnreadTextMessagesSummaryCache::unreadTextMessagesSummaryByUserId(qint64 userId)
{
    return UnreadTextMessagesSummary(userId, *getOrCreateRoomIdToUnreadTextMessageIdsMap(userId));
}

// The returned map can be changed by the caller and stays owned here. It remains valid while other
// users are added, because the hash stores pointers, but clear() and a successful fromByteArray()
// delete it.
QMap<qint64, FlatSet<qint64>>* UnreadTextMessagesSummaryCache::getOrCreateRoomIdToUnreadTextMessageIdsMap(
    qint64 userId)
{
    RoomIdToUnreadIds* map = m_userIdToRoomIdToUnreadIds.value(userId, nullptr);
    if (map == nullptr) {
        // Read before registering: a failed read leaves the user not present.
        map = new RoomIdToUnreadIds(m_dao->unreadTextMessagesSummaryByUserId(userId).unreadTextMessageIdsByRoomId());
        m_userIdToRoomIdToUnreadIds.insert(userId, map);
    }
    return map;
}

void UnreadTextMessagesSummaryCache::onTextMessageInserted(const TextMessage& textMessage)
{
    // Membership is read at the time of the write, so a held user outside the room gets no entry.
    const FlatSet<qint64> memberIds = m_storageCache->userToRoomRelationDao()
                                          ->selectUserToRoomRelationsByRoomId(textMessage.roomId())
                                          .userIds();
    const TextMessageReadTimestamps& readTimestamps = textMessage.properties().textMessageReadTimestamps();
    const auto patch = [&](qint64 userId, RoomIdToUnreadIds* map) {
        // operator[] creates the room's entry when it is missing, even if the user has already
        // read the message. The removeIf below takes such an empty entry out again, and unreadIds
        // must not be used after it.
        FlatSet<qint64>& unreadIds = (*map)[textMessage.roomId()];
        if (readTimestamps.contains(userId))
            unreadIds.remove(textMessage.textMessageId());
        else
            unreadIds.insert(textMessage.textMessageId());
        map->removeIf([](const RoomIdToUnreadIds::iterator& it) { return it->isEmpty(); });
    };
    // Each held member's map is patched on its own, so the walk takes the smaller side: a message
    // into a small room costs its members, not every user held.
    if (memberIds.size() < m_userIdToRoomIdToUnreadIds.size()) {
        // With 3 members and 500 held users this makes 3 hash lookups; with 2000 members and the
        // same 500 users, the loop further down makes 500 membership checks instead.
        for (qint64 userId : memberIds) {
            if (RoomIdToUnreadIds* map = m_userIdToRoomIdToUnreadIds.value(userId, nullptr))
                patch(userId, map);
        }
        return;
    }
    for (auto it = m_userIdToRoomIdToUnreadIds.cbegin(); it != m_userIdToRoomIdToUnreadIds.cend(); ++it) {
        if (memberIds.contains(it.key()))
            patch(it.key(), it.value());
    }
}

void UnreadTextMessagesSummaryCache::onTextMessageUpdated(const TextMessage& newMessage,
                                                          const TextMessage& oldMessage)
{
    // The old id is taken out of the old room before the new state is applied, which covers a move
    // between rooms. Whether it counts as unread again is decided by the new message's read
    // timestamps.
    onTextMessageDeleted(oldMessage);
    onTextMessageInserted(newMessage);
}

void UnreadTextMessagesSummaryCache::onTextMessageDeleted(const TextMessage& textMessage)
{
    // Membership is not consulted here: the id is dropped from whichever held maps contain it.
    for (RoomIdToUnreadIds* map : std::as_const(m_userIdToRoomIdToUnreadIds)) {
        auto room = map->find(textMessage.roomId());
        if (room == map->end())
            continue;
        room->remove(textMessage.textMessageId());
        // The erase invalidates room, which is not used again before the next user's map.
        if (room->isEmpty())
            map->erase(room);
    }
}

void UnreadTextMessagesSummaryCache::onUserToRoomRelationDeleted(qint64 userId, qint64 roomId)
{
    // A member who left can no longer read the room, so its messages no longer count for him.
    removeTextMessageIdsByUserIdAndRoomId(userId, roomId);
}

void UnreadTextMessagesSummaryCache::removeAllTextMessageIds(qint64 userId, const FlatSet<qint64>& textMessageIds)
{
    RoomIdToUnreadIds* map = m_userIdToRoomIdToUnreadIds.value(userId, nullptr);
    if (map == nullptr)
        return;
    // The ids come without their rooms, so each room of the user is tried. With unread {1: {10,
    // 11}, 2: {12}} and ids {11, 12}, room 1 keeps 10 and room 2 is erased.
    for (auto room = map->begin(); room != map->end();) {
        for (qint64 id : textMessageIds) {
            if (room->isEmpty())
                break;
            room->remove(id);
        }
        // erase() returns the following entry, which lets the loop go on after a removal.
        room = room->isEmpty() ? map->erase(room) : std::next(room);
    }
}

void UnreadTextMessagesSummaryCache::removeTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    if (RoomIdToUnreadIds* map = m_userIdToRoomIdToUnreadIds.value(userId, nullptr))
        map->remove(roomId);
}

void UnreadTextMessagesSummaryCache::clear()
{
    // Clearing the hash alone would free only the pointers, not the maps behind them.
    qDeleteAll(m_userIdToRoomIdToUnreadIds);
    m_userIdToRoomIdToUnreadIds.clear();
}

QByteArray UnreadTextMessagesSummaryCache::toByteArray() const
{
    ArgList args;
    for (auto it = m_userIdToRoomIdToUnreadIds.cbegin(); it != m_userIdToRoomIdToUnreadIds.cend(); ++it)
        args.appendByteArray(UnreadTextMessagesSummary(it.key(), *it.value()).toByteArray());
    return args.data();
}

bool UnreadTextMessagesSummaryCache::fromByteArray(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    QHash<qint64, RoomIdToUnreadIds> loaded;
    while (reader.hasNext()) {
        const QByteArray summaryBytes = reader.nextByteArray();
        if (reader.hasError())
            break;
        // A summary that reads as null rejects the whole input, not just that user.
        const UnreadTextMessagesSummary summary = UnreadTextMessagesSummary::fromByteArray(summaryBytes);
        if (summary.isNull())
            return false;
        // Values are collected here rather than pointers, so an early return leaks nothing and a
        // repeated user id simply keeps its last summary.
        loaded.insert(summary.userId(), summary.unreadTextMessageIdsByRoomId());
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    // The current maps are given up only now, after the whole input has been read.
    clear();
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
        m_userIdToRoomIdToUnreadIds.insert(it.key(), new RoomIdToUnreadIds(it.value()));
    return true;
}

}  // namespace storage_cache_impl
