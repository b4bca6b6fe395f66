/*
 * Abstract access to text messages, from creation through paging and summaries to marking as read.
 * Most calls identify things by plain qint64 ids, so the compiler cannot tell a user, room or
 * message id apart and the parameter order has to be checked at each call. The queries are const
 * and return by value. The implementation declares the engineEvent signal through which EngineImpl
 * passes changes on.
 */
#pragma once

#include "DiscussionChart.h"
#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"
#include "FlatSet.h"
#include "IssueChart.h"
#include "IssueFilter.h"
#include "TextMarkupType.h"
#include "TextMessage.h"
#include "TextMessageProperties.h"
#include "TextMessageSet.h"
#include "TextMessageType.h"
#include "UnreadTextMessagesSummary.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// Text messages: the writes, the queries and the read state.
class TextMessageEngine : public QObject
{
    Q_OBJECT

public:
    explicit TextMessageEngine(QObject* parent)
        : QObject(parent)
    {
    }

    // Not const, unlike the queries, so asking for an id may change the engine's state.
    virtual qint64 nextTextMessageId() = 0;
    // Builds the message from separate values and returns a qint64, as the caller has no
    // TextMessage to read the id from. The three leading ids are user, room and parent, in that
    // order.
    virtual qint64 createTextMessage(qint64 userId,
                                     qint64 roomId,
                                     qint64 parentTextMessageId,
                                     const TextMessageType& textMessageType,
                                     const TextMarkupType& textMarkupType,
                                     const QString& text,
                                     const TextMessageProperties& properties) = 0;
    // The message arrives complete, with its id already in it, so nothing is returned.
    virtual void createTextMessage(const TextMessage& textMessage) = 0;
    virtual void updateTextMessage(const TextMessage& textMessage) = 0;
    virtual void createOrUpdateTextMessages(const TextMessageSet& textMessages) = 0;
    virtual void deleteTextMessageByTextMessageId(qint64 textMessageId) = 0;
    virtual void deleteTextMessagesByUserId(qint64 userId) = 0;
    virtual void deleteTextMessagesByRoomId(qint64 roomId) = 0;
    virtual void deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId, const EntityIdRange& range) = 0;
    virtual TextMessage findTextMessageByTextMessageId(qint64 textMessageId) const = 0;
    // Takes only a message id, so the room has to be found from that message.
    virtual TextMessage findPreviousTextMessageInRoom(qint64 textMessageId) const = 0;
    virtual TextMessage lastTextMessageByRoomId(qint64 roomId) const = 0;
    virtual TextMessage lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) const = 0;
    virtual TextMessage lastTopLevelTextMessageInRoom(qint64 roomId) const = 0;
    virtual TextMessage lastTextMessageInMainThreadByUserIdAndRoomId(qint64 userId, qint64 roomId) const = 0;
    // Takes the parent message instead of a room id; a room id passed here by mistake would still
    // compile.
    virtual TextMessage lastTextMessageInDiscussionByUserIdAndParentTextMessageId(qint64 userId,
                                                                                  qint64 parentTextMessageId) const = 0;
    virtual TextMessageSet textMessagesByTextMessageIdsAndUserId(const FlatSet<qint64>& textMessageIds,
                                                                 qint64 userId) const = 0;
    virtual TextMessageSet textMessagesByRoomIdsAndTextMessageType(const FlatSet<qint64>& roomIds,
                                                                   const TextMessageType& textMessageType) const = 0;
    virtual IssueChart issueChart(const IssueFilter& issueFilter) const = 0;
    // A QList rather than a FlatSet, because the order by meeting time is part of the result.
    virtual QList<qint64> meetingTextMessageIdsByUserIdSortedByMeetingDateTime(qint64 userId) const = 0;
    virtual EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId) const = 0;
    // Same map as the overload above, limited to a range of ids, so a caller can compare part of a
    // room without fetching all of it.
    virtual EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId,
                                                                     const EntityIdRange& range) const = 0;
    virtual DiscussionChart discussionChartByRoomId(qint64 roomId) const = 0;
    virtual FlatSet<qint64> discussionTextMessageIdsByTopLevelTextMessageId(qint64 topLevelTextMessageId) const = 0;
    virtual FlatSet<qint64> discussionUserIdsByTopLevelTextMessageId(qint64 topLevelTextMessageId) const = 0;
    // The page size is an input, so two sides can compare checksums only if both used the same
    // value.
    virtual QByteArray textMessageSummaryChecksum(qint64 roomId, int textMessagesPerPage) const = 0;
    // Has no parent parameter, unlike the two paging calls below: here the second id is the
    // message to start after, there it is the parent.
    virtual TextMessageSet latestTextMessagesInRoom(qint64 roomId, qint64 afterTextMessageId, int count) const = 0;
    virtual TextMessageSet previousTextMessagesInRoom(qint64 roomId,
                                                      qint64 parentTextMessageId,
                                                      qint64 beforeTextMessageId,
                                                      int count) const = 0;
    virtual TextMessageSet nextTextMessagesInRoom(qint64 roomId,
                                                  qint64 parentTextMessageId,
                                                  qint64 afterTextMessageId,
                                                  int count) const = 0;
    // Each message has its own time: the map {41: 1000, 42: 2500} means message 41 was read at
    // 1000 and message 42 at 2500, in UTC milliseconds. The reader comes first here, but last in
    // the two markAsRead calls.
    virtual void setTextMessageReadTimestamps(qint64 readerUserId,
                                              const QMap<qint64, qint64>& readUtcMillisByTextMessageId) = 0;
    virtual UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(qint64 userId) const = 0;
    // Takes no read time, so use setTextMessageReadTimestamps when the moment of reading is
    // already known.
    virtual void markAsReadTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds, qint64 userId) = 0;
    // Room first, then user, the reverse of lastTextMessageByUserIdAndRoomId.
    virtual void markAsReadAllUnreadTextMessagesInRoom(qint64 roomId, qint64 userId) = 0;
    virtual FlatSet<qint64> userIdsWhoCreatedTextMessagesInRoom(qint64 roomId) const = 0;
    virtual qint64 textMessageCount() const = 0;
};
