#pragma once

#include "EngineEvent.h"
#include "TextMessageEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Stand-in until the text message engine is built: every operation logs at critical level and
// returns the empty value.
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
    [[maybe_unused]] Storage* m_storage;
    [[maybe_unused]] Engine* m_engine;
};

}  // namespace engine_impl
