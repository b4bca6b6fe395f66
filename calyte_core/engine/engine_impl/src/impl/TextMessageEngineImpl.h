#pragma once

#include "EngineEvent.h"
#include "TextMessageEngine.h"

#include <QSet>

class Engine;
class Storage;

namespace engine_impl {

// Text messages with their discussions: a message with a positive parent id is a comment of that
// top-level message and goes with it. A change of author, room or parent replaces the stored
// message (deleted with its comments and attachments) by the new one.
class TextMessageEngineImpl final : public TextMessageEngine
{
    Q_OBJECT

public:
    TextMessageEngineImpl(Storage* storage, Engine* engine);

    qint64 nextTextMessageId() override;
    qint64 createTextMessage(qint64 userId,
                             qint64 roomId,
                             qint64 parentTextMessageId,
                             const TextMessageType& textMessageType,
                             const TextMarkupType& textMarkupType,
                             const QString& text,
                             const TextMessageProperties& properties) override;
    void createTextMessage(const TextMessage& textMessage) override;
    void updateTextMessage(const TextMessage& textMessage) override;
    void createOrUpdateTextMessages(const TextMessageSet& textMessages) override;
    void deleteTextMessageByTextMessageId(qint64 textMessageId) override;
    void deleteTextMessagesByUserId(qint64 userId) override;
    void deleteTextMessagesByRoomId(qint64 roomId) override;
    void deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId, const EntityIdRange& range) override;
    TextMessage findTextMessageByTextMessageId(qint64 textMessageId) const override;
    TextMessage findPreviousTextMessageInRoom(qint64 textMessageId) const override;
    TextMessage lastTextMessageByRoomId(qint64 roomId) const override;
    TextMessage lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) const override;
    TextMessage lastTopLevelTextMessageInRoom(qint64 roomId) const override;
    TextMessage lastTextMessageInMainThreadByUserIdAndRoomId(qint64 userId, qint64 roomId) const override;
    TextMessage lastTextMessageInDiscussionByUserIdAndParentTextMessageId(qint64 userId,
                                                                          qint64 parentTextMessageId) const override;
    TextMessageSet textMessagesByTextMessageIdsAndUserId(const FlatSet<qint64>& textMessageIds,
                                                         qint64 userId) const override;
    TextMessageSet textMessagesByRoomIdsAndTextMessageType(const FlatSet<qint64>& roomIds,
                                                           const TextMessageType& textMessageType) const override;
    IssueChart issueChart(const IssueFilter& issueFilter) const override;
    QList<qint64> meetingTextMessageIdsByUserIdSortedByMeetingDateTime(qint64 userId) const override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId) const override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) const override;
    DiscussionChart discussionChartByRoomId(qint64 roomId) const override;
    FlatSet<qint64> discussionTextMessageIdsByTopLevelTextMessageId(qint64 topLevelTextMessageId) const override;
    FlatSet<qint64> discussionUserIdsByTopLevelTextMessageId(qint64 topLevelTextMessageId) const override;
    QByteArray textMessageSummaryChecksum(qint64 roomId, int textMessagesPerPage) const override;
    TextMessageSet latestTextMessagesInRoom(qint64 roomId, qint64 afterTextMessageId, int count) const override;
    TextMessageSet previousTextMessagesInRoom(qint64 roomId,
                                              qint64 parentTextMessageId,
                                              qint64 beforeTextMessageId,
                                              int count) const override;
    TextMessageSet nextTextMessagesInRoom(qint64 roomId,
                                          qint64 parentTextMessageId,
                                          qint64 afterTextMessageId,
                                          int count) const override;
    void setTextMessageReadTimestamps(qint64 readerUserId,
                                      const QMap<qint64, qint64>& readUtcMillisByTextMessageId) override;
    UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(qint64 userId) const override;
    void markAsReadTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds, qint64 userId) override;
    void markAsReadAllUnreadTextMessagesInRoom(qint64 roomId, qint64 userId) override;
    FlatSet<qint64> userIdsWhoCreatedTextMessagesInRoom(qint64 roomId) const override;
    qint64 textMessageCount() const override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    bool doCreateTextMessage(const TextMessage& textMessage);
    bool doUpdateTextMessage(const TextMessage& textMessage, TextMessage* oldTextMessage);
    // Creates and announces the record; false when its checks refused it.
    bool createAndAnnounceTextMessage(const TextMessage& textMessage);
    // The author and the room of a replacing record, checked before the stored message goes.
    bool authorAndRoomExist(const TextMessage& textMessage) const;
    void deleteTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds);

    Storage* m_storage;
    Engine* m_engine;
    // Messages whose deletion is under way: a parent chain that loops back (a message given its
    // own id or a comment's id as parent) ends there instead of recursing without end.
    QSet<qint64> m_textMessageIdsBeingDeleted;
};

}  // namespace engine_impl
