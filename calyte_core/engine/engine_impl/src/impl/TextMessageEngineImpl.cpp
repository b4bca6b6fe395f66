#include "TextMessageEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

TextMessageEngineImpl::TextMessageEngineImpl(Storage* storage, Engine* engine)
    : TextMessageEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

qint64 TextMessageEngineImpl::nextTextMessageId()
{
    qCritical() << "Not built yet";
    return 0;
}

qint64 TextMessageEngineImpl::createTextMessage(qint64,
                                                qint64,
                                                qint64,
                                                const TextMessageType&,
                                                const TextMarkupType&,
                                                const QString&,
                                                const TextMessageProperties&)
{
    qCritical() << "Not built yet";
    return 0;
}

void TextMessageEngineImpl::createTextMessage(const TextMessage&)
{
    qCritical() << "Not built yet";
}

void TextMessageEngineImpl::updateTextMessage(const TextMessage&)
{
    qCritical() << "Not built yet";
}

void TextMessageEngineImpl::createOrUpdateTextMessages(const TextMessageSet&)
{
    qCritical() << "Not built yet";
}

void TextMessageEngineImpl::deleteTextMessageByTextMessageId(qint64)
{
    qCritical() << "Not built yet";
}

void TextMessageEngineImpl::deleteTextMessagesByUserId(qint64)
{
    qCritical() << "Not built yet";
}

void TextMessageEngineImpl::deleteTextMessagesByRoomId(qint64)
{
    qCritical() << "Not built yet";
}

void TextMessageEngineImpl::deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64, const EntityIdRange&)
{
    qCritical() << "Not built yet";
}

TextMessage TextMessageEngineImpl::findTextMessageByTextMessageId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

TextMessage TextMessageEngineImpl::findPreviousTextMessageInRoom(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

TextMessage TextMessageEngineImpl::lastTextMessageByRoomId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

TextMessage TextMessageEngineImpl::lastTextMessageByUserIdAndRoomId(qint64, qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

TextMessage TextMessageEngineImpl::lastTopLevelTextMessageInRoom(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

TextMessage TextMessageEngineImpl::lastTextMessageInMainThreadByUserIdAndRoomId(qint64, qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

TextMessage TextMessageEngineImpl::lastTextMessageInDiscussionByUserIdAndParentTextMessageId(qint64, qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

TextMessageSet TextMessageEngineImpl::textMessagesByTextMessageIdsAndUserId(const FlatSet<qint64>&, qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

TextMessageSet TextMessageEngineImpl::textMessagesByRoomIdsAndTextMessageType(const FlatSet<qint64>&,
                                                                              const TextMessageType&) const
{
    qCritical() << "Not built yet";
    return {};
}

IssueChart TextMessageEngineImpl::issueChart(const IssueFilter&) const
{
    qCritical() << "Not built yet";
    return {};
}

QList<qint64> TextMessageEngineImpl::meetingTextMessageIdsByUserIdSortedByMeetingDateTime(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

EntityIdToLastModifiedMap TextMessageEngineImpl::textMessageIdToLastModifiedMap(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

EntityIdToLastModifiedMap TextMessageEngineImpl::textMessageIdToLastModifiedMap(qint64, const EntityIdRange&) const
{
    qCritical() << "Not built yet";
    return {};
}

DiscussionChart TextMessageEngineImpl::discussionChartByRoomId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

FlatSet<qint64> TextMessageEngineImpl::discussionTextMessageIdsByTopLevelTextMessageId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

FlatSet<qint64> TextMessageEngineImpl::discussionUserIdsByTopLevelTextMessageId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

QByteArray TextMessageEngineImpl::textMessageSummaryChecksum(qint64, int) const
{
    qCritical() << "Not built yet";
    return {};
}

TextMessageSet TextMessageEngineImpl::latestTextMessagesInRoom(qint64, qint64, int) const
{
    qCritical() << "Not built yet";
    return {};
}

TextMessageSet TextMessageEngineImpl::previousTextMessagesInRoom(qint64, qint64, qint64, int) const
{
    qCritical() << "Not built yet";
    return {};
}

TextMessageSet TextMessageEngineImpl::nextTextMessagesInRoom(qint64, qint64, qint64, int) const
{
    qCritical() << "Not built yet";
    return {};
}

void TextMessageEngineImpl::setTextMessageReadTimestamps(qint64, const QMap<qint64, qint64>&)
{
    qCritical() << "Not built yet";
}

UnreadTextMessagesSummary TextMessageEngineImpl::unreadTextMessagesSummaryByUserId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

void TextMessageEngineImpl::markAsReadTextMessagesByTextMessageIds(const FlatSet<qint64>&, qint64)
{
    qCritical() << "Not built yet";
}

void TextMessageEngineImpl::markAsReadAllUnreadTextMessagesInRoom(qint64, qint64)
{
    qCritical() << "Not built yet";
}

FlatSet<qint64> TextMessageEngineImpl::userIdsWhoCreatedTextMessagesInRoom(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

qint64 TextMessageEngineImpl::textMessageCount() const
{
    qCritical() << "Not built yet";
    return 0;
}

}  // namespace engine_impl
