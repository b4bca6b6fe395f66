#pragma once

#include "DiscussionChart.h"
#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"
#include "FlatSet.h"
#include "IssueChart.h"
#include "IssueFilter.h"
#include "TextMessage.h"
#include "TextMessageSet.h"
#include "TextMessageType.h"
#include "TimeRange.h"
#include "UnreadTextMessagesSummary.h"

#include <QByteArray>

// Stored text messages. Id ranges include both ends.
class TextMessageDao
{
public:
    virtual ~TextMessageDao() {}

    virtual long long nextTextMessageId() = 0;
    virtual void insertTextMessage(TextMessage const& textMessage) = 0;
    virtual void updateTextMessage(TextMessage const& textMessage) = 0;
    virtual void deleteTextMessageByTextMessageId(long long textMessageId) = 0;
    // Every message the user wrote.
    virtual void deleteTextMessagesByUserId(long long userId) = 0;
    virtual void deleteTextMessagesByRoomId(long long roomId) = 0;
    virtual void deleteTextMessagesByRoomIdAndTextMessageIdRange(long long roomId, EntityIdRange const& range) = 0;
    virtual TextMessage findTextMessageByTextMessageId(long long textMessageId) = 0;
    // The user's message with the highest id in the room.
    virtual TextMessage lastTextMessageByUserIdAndRoomId(long long userId, long long roomId) = 0;
    // The highest id among the room's messages whose parent id is below 1.
    virtual TextMessage lastTopLevelTextMessageInRoom(long long roomId) = 0;
    virtual TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(FlatSet<long long> const& roomIds,
                                                                          TextMessageType const& type) = 0;
    virtual IssueChart issueChart(IssueFilter const& filter) = 0;
    virtual FlatSet<long long> selectAllTextMessageIds() = 0;
    virtual FlatSet<long long> selectTextMessageIdsByUserId(long long userId) = 0;
    virtual FlatSet<long long> selectTextMessageIdsByUserIdAndRoomId(long long userId, long long roomId) = 0;
    // Those of the ids that exist.
    virtual TextMessageSet selectTextMessagesByTextMessageIds(FlatSet<long long> const& ids) = 0;
    virtual EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(long long roomId, EntityIdRange const& range) = 0;
    virtual EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(long long roomId) = 0;
    // The checksum of the pages of the room's whole id-to-last-modified map.
    virtual QByteArray textMessageSummaryChecksum(long long roomId, int pageSize) = 0;
    // At most limit messages with ids above afterTextMessageId, the highest ids chosen.
    virtual TextMessageSet selectLatestTextMessagesInRoom(long long roomId, long long afterTextMessageId,
                                                          int limit) = 0;
    // At most limit messages with that parent and ids below textMessageId, the nearest chosen.
    virtual TextMessageSet selectPreviousTextMessagesInRoom(long long roomId, long long parentTextMessageId,
                                                            long long textMessageId, int limit) = 0;
    // At most limit messages with that parent and ids above textMessageId, the nearest chosen.
    virtual TextMessageSet selectNextTextMessagesInRoom(long long roomId, long long parentTextMessageId,
                                                        long long textMessageId, int limit) = 0;
    // Over every room the user belongs to.
    virtual UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(long long userId) = 0;
    virtual void setTextMessageReadTimestampsByTextMessageIds(FlatSet<long long> const& ids, long long userId,
                                                              long long readUtcMillis) = 0;
    // Marks the room's messages that the user had not read yet and returns their ids.
    virtual FlatSet<long long> setReadTimestampsForUnreadTextMessagesInRoom(long long roomId, long long userId,
                                                                            long long readUtcMillis) = 0;
    virtual FlatSet<long long> selectUserIdsWhoCreatedTextMessagesInRoom(long long roomId) = 0;
    virtual DiscussionChart discussionChartByRoomId(long long roomId) = 0;
    virtual long long textMessageCount() = 0;
    // From the lowest id of the room's top-level messages created at or after the range's start to
    // the highest id of those created before its end; null when either is missing.
    virtual EntityIdRange topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(long long roomId,
                                                                                TimeRange const& range) = 0;
};
