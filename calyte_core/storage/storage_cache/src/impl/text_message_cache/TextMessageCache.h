#pragma once

#include "DiscussionChartCache.h"
#include "IssueChartCache.h"
#include "TextMessageDao.h"
#include "TextMessageHash.h"
#include "TextMessageSyncCaches.h"
#include "UnreadTextMessagesSummaryCache.h"
#include "UserIdsByRoomIdCache.h"

#include <QByteArray>
#include <QString>

class StorageCache;

namespace storage_cache_impl {

// The text-message DAO served from memory: single messages, the per-room id-to-last-modified maps
// and summary checksums, unread summaries, the authors of a room, discussion and issue charts.
// Writes go to the DAO first and reach the sub-caches only once the DAO confirms them; bulk
// deletions drop everything first. The sub-caches reach sibling caches through the storage
// cache. Neither the DAO nor the storage cache is owned.
class TextMessageCache : public TextMessageDao
{
public:
    TextMessageCache(TextMessageDao* dao, StorageCache* storageCache);
    ~TextMessageCache() override;
    TextMessageCache(const TextMessageCache&) = delete;
    TextMessageCache& operator=(const TextMessageCache&) = delete;

    long long nextTextMessageId() override;
    void insertTextMessage(const TextMessage& textMessage) override;
    void updateTextMessage(const TextMessage& textMessage) override;
    void deleteTextMessageByTextMessageId(long long textMessageId) override;
    void deleteTextMessagesByUserId(long long userId) override;
    void deleteTextMessagesByRoomId(long long roomId) override;
    void deleteTextMessagesByRoomIdAndTextMessageIdRange(long long roomId, const EntityIdRange& range) override;
    TextMessage findTextMessageByTextMessageId(long long textMessageId) override;
    TextMessage lastTextMessageByUserIdAndRoomId(long long userId, long long roomId) override;
    TextMessage lastTopLevelTextMessageInRoom(long long roomId) override;
    TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(const FlatSet<long long>& roomIds,
                                                                  const TextMessageType& type) override;
    IssueChart issueChart(const IssueFilter& filter) override;
    FlatSet<long long> selectAllTextMessageIds() override;
    FlatSet<long long> selectTextMessageIdsByUserId(long long userId) override;
    FlatSet<long long> selectTextMessageIdsByUserIdAndRoomId(long long userId, long long roomId) override;
    TextMessageSet selectTextMessagesByTextMessageIds(const FlatSet<long long>& ids) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(long long roomId, const EntityIdRange& range) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(long long roomId) override;
    QByteArray textMessageSummaryChecksum(long long roomId, int pageSize) override;
    TextMessageSet selectLatestTextMessagesInRoom(long long roomId, long long afterTextMessageId, int limit) override;
    TextMessageSet selectPreviousTextMessagesInRoom(long long roomId, long long parentTextMessageId,
                                                    long long textMessageId, int limit) override;
    TextMessageSet selectNextTextMessagesInRoom(long long roomId, long long parentTextMessageId,
                                                long long textMessageId, int limit) override;
    UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(long long userId) override;
    void setTextMessageReadTimestampsByTextMessageIds(const FlatSet<long long>& ids, long long userId,
                                                      long long readUtcMillis) override;
    FlatSet<long long> setReadTimestampsForUnreadTextMessagesInRoom(long long roomId, long long userId,
                                                                    long long readUtcMillis) override;
    FlatSet<long long> selectUserIdsWhoCreatedTextMessagesInRoom(long long roomId) override;
    DiscussionChart discussionChartByRoomId(long long roomId) override;
    long long textMessageCount() override;
    EntityIdRange topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(long long roomId,
                                                                        const TimeRange& range) override;

    // Told of the memberships that the membership cache removes.
    UnreadTextMessagesSummaryCache* unreadTextMessagesSummaryCache() { return &m_unreadTextMessagesSummaryCache; }
    const DiscussionChartCache& discussionChartCache() const { return m_discussionChartCache; }
    const IssueChartCache& issueChartCache() const { return m_issueChartCache; }

    void clear();
    QString toString() const;

    // The saved form: an ArgList of three ByteArrays, the unread summaries, the discussion charts
    // and the summary checksums. The other sub-caches fill again on use.
    QByteArray toByteArray() const;
    // Stops at the first part that does not read; the parts before it keep what they read.
    bool fromByteArray(const QByteArray& bytes);

private:
    TextMessageDao* m_dao;
    TextMessageHash m_textMessageHash;
    TextMessageIdToLastModifiedCache m_textMessageIdToLastModifiedCache;
    UnreadTextMessagesSummaryCache m_unreadTextMessagesSummaryCache;
    TextMessageSummaryChecksumCache m_textMessageSummaryChecksumCache;
    UserIdsByRoomIdCache m_userIdsByRoomIdCache;
    DiscussionChartCache m_discussionChartCache;
    IssueChartCache m_issueChartCache;
};

}  // namespace storage_cache_impl
