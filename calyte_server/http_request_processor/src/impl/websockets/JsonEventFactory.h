#pragma once

#include "JsonEvent.h"

#include <QJsonObject>
#include <QList>
#include <QtGlobal>

class Engine;
class EngineEvent;
class TextMessage;
class TextMessageSet;
class UnreadTextMessagesSummary;
class UserSession;

namespace http_request_processor_impl {

// Turns engine events into the stream events that the session's user (the viewer) may see: only
// rooms the viewer is a member of at the time of the event, and deleted rooms the event names
// the viewer for. What it makes depends on the viewer only, so one factory serves all of a user's
// streams.
class JsonEventFactory
{
public:
    explicit JsonEventFactory(UserSession* session);
    JsonEventFactory(Engine* engine, qint64 viewerId);

    // In sending order; empty for engine events that concern no browser.
    QList<JsonEvent> createFrom(const EngineEvent& event) const;

private:
    QList<JsonEvent> fromTextMessages(const TextMessageSet& messages, bool withParents) const;
    QList<JsonEvent> fromDeletedTextMessage(const TextMessage& message) const;
    QList<JsonEvent> fromMessageOfAttachment(qint64 textMessageId) const;
    QList<JsonEvent> fromRoom(const JsonEventType& type, qint64 roomId) const;

    Engine* engine() const;
    qint64 viewerId() const;
    bool isViewerMemberOf(qint64 roomId) const;
    QJsonObject textMessageObject(const TextMessage& message) const;
    // Empty when the message is gone or not in one of the viewer's rooms.
    QJsonObject textMessageObjectById(qint64 textMessageId) const;
    QJsonObject roomObject(qint64 roomId, const UnreadTextMessagesSummary& unread) const;
    UnreadTextMessagesSummary unreadSummary() const;

    Engine* m_engine;
    qint64 m_viewerId;
};

}  // namespace http_request_processor_impl
