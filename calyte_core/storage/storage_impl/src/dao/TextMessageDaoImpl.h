#pragma once

#include "TextMessageDao.h"

namespace storage_impl {

class DaoImplNeeds;

class TextMessageDaoImpl : public TextMessageDao
{
public:
    // Creates TEXT_MESSAGE and its indexes.
    explicit TextMessageDaoImpl(DaoImplNeeds* needs);

    long long nextTextMessageId() override;
    void insertTextMessage(TextMessage const& textMessage) override;
    void updateTextMessage(TextMessage const& textMessage) override;
    void deleteTextMessageByTextMessageId(long long textMessageId) override;
    void deleteTextMessagesByUserId(long long userId) override;
    void deleteTextMessagesByRoomId(long long roomId) override;
    void deleteTextMessagesByRoomIdAndTextMessageIdRange(long long roomId, EntityIdRange const& range) override;
    TextMessage findTextMessageByTextMessageId(long long textMessageId) override;
    TextMessage lastTextMessageByUserIdAndRoomId(long long userId, long long roomId) override;
    TextMessage lastTopLevelTextMessageInRoom(long long roomId) override;
    TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(FlatSet<long long> const& roomIds,
                                                                  TextMessageType const& type) override;
    IssueChart issueChart(IssueFilter const& filter) override;
    FlatSet<long long> selectAllTextMessageIds() override;
    FlatSet<long long> selectTextMessageIdsByUserId(long long userId) override;
    FlatSet<long long> selectTextMessageIdsByUserIdAndRoomId(long long userId, long long roomId) override;
    TextMessageSet selectTextMessagesByTextMessageIds(FlatSet<long long> const& ids) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(long long roomId, EntityIdRange const& range) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(long long roomId) override;
    QByteArray textMessageSummaryChecksum(long long roomId, int pageSize) override;
    TextMessageSet selectLatestTextMessagesInRoom(long long roomId, long long afterTextMessageId, int limit) override;
    TextMessageSet selectPreviousTextMessagesInRoom(long long roomId, long long parentTextMessageId,
                                                    long long textMessageId, int limit) override;
    TextMessageSet selectNextTextMessagesInRoom(long long roomId, long long parentTextMessageId,
                                                long long textMessageId, int limit) override;
    // A user's own messages are unread for the user too until the user's read time is stored.
    UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(long long userId) override;
    // Leaves LAST_MODIFIED_UTC_MILLIS alone. A message whose properties do not decode keeps
    // them and is logged: writing them back would put defaults over its reactions and issue fields.
    void setTextMessageReadTimestampsByTextMessageIds(FlatSet<long long> const& ids, long long userId,
                                                      long long readUtcMillis) override;
    // The ids that now carry the read time (not those whose properties do not decode).
    FlatSet<long long> setReadTimestampsForUnreadTextMessagesInRoom(long long roomId, long long userId,
                                                                    long long readUtcMillis) override;
    FlatSet<long long> selectUserIdsWhoCreatedTextMessagesInRoom(long long roomId) override;
    DiscussionChart discussionChartByRoomId(long long roomId) override;
    long long textMessageCount() override;
    // Both bounds look only at messages created inside the range, so that a clock that went
    // back cannot widen the range to messages outside it.
    EntityIdRange topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(long long roomId,
                                                                        TimeRange const& range) override;

private:
    FlatSet<qint64> setReadTimestamps(const FlatSet<qint64>& ids, qint64 userId, qint64 readUtcMillis);
    void deleteById(const char* sql, qint64 id);
    TextMessage findOne(const char* sql, const QList<qint64>& binds);
    FlatSet<qint64> selectIds(const char* sql, const QList<qint64>& binds);
    TextMessageSet selectNearestInThread(const char* sql, qint64 roomId, qint64 parentTextMessageId,
                                         qint64 boundaryTextMessageId, int limit, bool isNewestFirst);

    DaoImplNeeds* m_needs;
};

}  // namespace storage_impl
