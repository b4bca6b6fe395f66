/*
 * Converts one engine event into the list of stream events for a single viewer. createFrom casts
 * the event by its type and passes its content to a helper, which checks the viewer's room
 * membership, reads the current state from the engine and builds the JSON objects. New, updated
 * and deleted messages are followed by an update of their room, because the room object carries
 * the unread count and the last message. Nothing is kept between calls, so each result reflects
 * the engine at the time of the call.
 */
#include "JsonEventFactory.h"

#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentEngine.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "JsonConverter.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomEngine.h"
#include "RoomUpdatedEngineEvent.h"
#include "RoomsDisplayNamesWatcher.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessageEngine.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UnreadTextMessagesSummary.h"
#include "UserSession.h"
#include "UserToRoomRelationEngine.h"

#include <QJsonArray>
#include <QSet>

namespace http_request_processor_impl {

namespace {

QJsonObject messagesData(const QJsonArray& messages)
{
    return QJsonObject{{QStringLiteral("messages"), messages}};
}

}  // namespace

// The session is read only here, for its engine and user id, and is not kept.
JsonEventFactory::JsonEventFactory(UserSession* session)
    : JsonEventFactory(session->server()->engine(), session->userId())
{
}

// The engine is held as a bare pointer and not owned, so it must outlive the factory.
JsonEventFactory::JsonEventFactory(Engine* engine, qint64 viewerId)
    : m_engine(engine)
    , m_viewerId(viewerId)
{
}

// The static casts are unchecked: they rely on each type value belonging to exactly the event
// class named in its case.
QList<JsonEvent> JsonEventFactory::createFrom(const EngineEvent& event) const
{
    switch (event.type().value()) {
    case EngineEventType::RoomCreated:
        return fromRoom(JsonEventType::RoomCreated, static_cast<const RoomCreatedEngineEvent&>(event).roomId());
    case EngineEventType::RoomUpdated:
        return fromRoom(JsonEventType::RoomUpdated, static_cast<const RoomUpdatedEngineEvent&>(event).roomId());
    case EngineEventType::RoomDeleted: {
        // The memberships are gone by now: the event names whom it concerns.
        const auto& deleted = static_cast<const RoomDeletedEngineEvent&>(event);
        if (!deleted.usersToNotify().contains(viewerId()))
            return {};
        return {JsonEvent(JsonEventType::RoomDeleted, QJsonObject{{QStringLiteral("roomId"), deleted.roomId()}})};
    }
    case EngineEventType::TextMessagesCreated:
        return fromTextMessages(static_cast<const TextMessagesCreatedEngineEvent&>(event).textMessages(), true);
    case EngineEventType::TextMessagesUpdated:
        return fromTextMessages(static_cast<const TextMessagesUpdatedEngineEvent&>(event).textMessages(), false);
    case EngineEventType::TextMessageDeleted:
        return fromDeletedTextMessage(static_cast<const TextMessageDeletedEngineEvent&>(event).textMessage());
    case EngineEventType::AttachmentUpdated: {
        const Attachment& attachment = static_cast<const AttachmentUpdatedEngineEvent&>(event).attachment();
        // An attachment in any other state gives no event. Testing its room first spares the
        // message lookup for viewers outside the room.
        if (attachment.attachmentState() != AttachmentState::ReadyForDownloadFromServerToClient
            || !isViewerMemberOf(attachment.roomId()))
            return {};
        return fromMessageOfAttachment(attachment.textMessageId());
    }
    case EngineEventType::AttachmentDeleted:
        // No membership test is needed here, since textMessageObjectById makes it with the room of
        // the message it finds.
        return fromMessageOfAttachment(static_cast<const AttachmentDeletedEngineEvent&>(event).textMessageId());
    default:
        return {};
    }
}

// The order is messages, then parents, then rooms. For example, new comment 12 on message 5 in
// room 7, together with message 13 in a room the viewer is not in, gives TextMessagesCreated with
// 12, TextMessagesUpdated with 5 and RoomUpdated for room 7.
QList<JsonEvent> JsonEventFactory::fromTextMessages(const TextMessageSet& messages, bool withParents) const
{
    QJsonArray objects;
    QJsonArray parents;
    QList<qint64> roomIds;
    // The two sets remember the answer for each room, so the engine is asked about membership once
    // per room however many messages it has. roomIds lists the viewer's rooms once each, in order
    // of first appearance.
    QSet<qint64> memberOf;
    QSet<qint64> notMemberOf;
    for (const TextMessage& message : messages) {
        const qint64 roomId = message.roomId();
        if (notMemberOf.contains(roomId))
            continue;
        if (!memberOf.contains(roomId)) {
            if (!isViewerMemberOf(roomId)) {
                notMemberOf.insert(roomId);
                continue;
            }
            memberOf.insert(roomId);
            roomIds.append(roomId);
        }
        objects.append(textMessageObject(message));
        if (withParents && message.isComment()) {
            // The parent's object includes its number of comments, which a new comment changes, so
            // the parent is sent again as an update.
            const QJsonObject parent = textMessageObjectById(message.parentTextMessageId());
            if (!parent.isEmpty())
                parents.append(parent);
        }
    }
    QList<JsonEvent> events;
    if (!objects.isEmpty())
        events.append(JsonEvent(withParents ? JsonEventType::TextMessagesCreated : JsonEventType::TextMessagesUpdated,
                                messagesData(objects)));
    if (!parents.isEmpty())
        events.append(JsonEvent(JsonEventType::TextMessagesUpdated, messagesData(parents)));
    // No room means that no message passed the membership test, so the list is still empty and the
    // unread summary need not be fetched.
    if (roomIds.isEmpty())
        return events;
    // The summary is made per user and asked per room, so one fetch serves the whole loop.
    const UnreadTextMessagesSummary unread = unreadSummary();
    for (const qint64 roomId : roomIds)
        events.append(JsonEvent(JsonEventType::RoomUpdated,
                                QJsonObject{{QStringLiteral("room"), roomObject(roomId, unread)}}));
    return events;
}

// The ids come from the message carried by the event, not from a lookup, so this works once the
// engine no longer finds the message.
QList<JsonEvent> JsonEventFactory::fromDeletedTextMessage(const TextMessage& message) const
{
    if (!isViewerMemberOf(message.roomId()))
        return {};
    QList<JsonEvent> events;
    events.append(JsonEvent(JsonEventType::TextMessageDeleted,
                            QJsonObject{{QStringLiteral("roomId"), message.roomId()},
                                        {QStringLiteral("messageId"), message.textMessageId()},
                                        {QStringLiteral("parentMessageId"), message.parentTextMessageId()}}));
    // A parent id of 0 marks a top-level message. For a comment, the parent is sent again with its
    // new comment count, unless the parent can no longer be found.
    if (message.parentTextMessageId() != 0) {
        const QJsonObject parent = textMessageObjectById(message.parentTextMessageId());
        if (!parent.isEmpty())
            events.append(JsonEvent(JsonEventType::TextMessagesUpdated, messagesData(QJsonArray{parent})));
    }
    events.append(JsonEvent(JsonEventType::RoomUpdated,
                            QJsonObject{{QStringLiteral("room"), roomObject(message.roomId(), unreadSummary())}}));
    return events;
}

// The whole message is sent again, because its object contains the list of attachments and the
// stream has no event type for attachments.
QList<JsonEvent> JsonEventFactory::fromMessageOfAttachment(qint64 textMessageId) const
{
    const QJsonObject object = textMessageObjectById(textMessageId);
    if (object.isEmpty())
        return {};
    return {JsonEvent(JsonEventType::TextMessagesUpdated, messagesData(QJsonArray{object}))};
}

QList<JsonEvent> JsonEventFactory::fromRoom(const JsonEventType& type, qint64 roomId) const
{
    if (!isViewerMemberOf(roomId))
        return {};
    return {JsonEvent(type, QJsonObject{{QStringLiteral("room"), roomObject(roomId, unreadSummary())}})};
}

Engine* JsonEventFactory::engine() const
{
    return m_engine;
}

qint64 JsonEventFactory::viewerId() const
{
    return m_viewerId;
}

// Asks the engine on every call, so a user who has just joined or left a room is judged by the
// present membership.
bool JsonEventFactory::isViewerMemberOf(qint64 roomId) const
{
    return engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId).contains(viewerId());
}

QJsonObject JsonEventFactory::textMessageObject(const TextMessage& message) const
{
    const qint64 messageId = message.textMessageId();
    // Only top-level messages have comments; asked for a comment's, the engine logs a critical line.
    int commentCount = 0;
    if (!message.isComment()) {
        TextMessageEngine* messages = engine()->textMessageEngine();
        commentCount = static_cast<int>(messages->discussionTextMessageIdsByTopLevelTextMessageId(messageId).size());
    }
    return JsonConverter::toJson(message, engine()->attachmentEngine()->attachmentsByTextMessageId(messageId),
                                 commentCount);
}

// Callers take the empty object to mean that there is nothing to send, so a missing message and
// one the viewer may not see are treated alike.
QJsonObject JsonEventFactory::textMessageObjectById(qint64 textMessageId) const
{
    const TextMessage message = engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (message.isNull() || !isViewerMemberOf(message.roomId()))
        return QJsonObject();
    return textMessageObject(message);
}

// The relation, display name and unread count are the viewer's own, so this object must not be
// reused for another user. The summary is passed in to let a caller share it among several rooms.
QJsonObject JsonEventFactory::roomObject(qint64 roomId, const UnreadTextMessagesSummary& unread) const
{
    Engine* e = engine();
    const qint64 userId = viewerId();
    return JsonConverter::toJson(e->roomEngine()->findRoomByRoomId(roomId),
                                 e->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId, roomId),
                                 RoomsDisplayNamesWatcher::instance(e)->roomDisplayName(roomId, userId),
                                 unread.unreadTextMessagesByRoomCount(roomId),
                                 e->textMessageEngine()->lastTopLevelTextMessageInRoom(roomId));
}

UnreadTextMessagesSummary JsonEventFactory::unreadSummary() const
{
    return engine()->textMessageEngine()->unreadTextMessagesSummaryByUserId(viewerId());
}

}  // namespace http_request_processor_impl
