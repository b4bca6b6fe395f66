/*
 * Passes newly created text messages to the push sender for the sessions that should be notified.
 * The constructor registers deliver() with the event router; deliver() unpacks the messages of an
 * event, handOver() finds the room's recipients in the audience, and the eligibility test filters
 * them one by one.
 */
#include "TextMessagePushHandOver.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "EngineEventRouter.h"
#include "PresenceStatusManager.h"
#include "PushNotificationSender.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "UserSession.h"

#include <QDebug>

TextMessagePushHandOver::TextMessagePushHandOver(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    server->engineEventRouter()->addSink(
        EngineEventRouter::Slot::PushHandOver, this,
        [this](const EngineEvent& event, const EngineEventAudience& audience) { deliver(event, audience); });
}

void TextMessagePushHandOver::deliver(const EngineEvent& event, const EngineEventAudience& audience)
{
    // Other event types end here, which also makes the static_cast below valid.
    if (event.type() != EngineEventType::TextMessagesCreated)
        return;
    for (const TextMessage& message : static_cast<const TextMessagesCreatedEngineEvent&>(event).textMessages())
        handOver(message, audience);
}

void TextMessagePushHandOver::handOver(const TextMessage& message, const EngineEventAudience& audience)
{
    // Read again for each message, so a change of the setting counts from the next message on, and
    // no session is looked at while pushes are off.
    if (!m_server->engine()->serverPropertyEngine()->serverPushNotificationOptions().isPushNotificationsEnabledForAndroidOrIOS())
        return;
    const EngineEventAudience::Room* room = audience.room(message.roomId());
    if (room == nullptr)
        return;
    // Only a session with a device token can be eligible.
    for (UserSession* session : room->recipients.sessionsWithDeviceToken) {
        if (isEligibleForTextMessagePushNotification(session, message))
            m_server->pushNotificationSender()->sendTextMessagePushNotification(message, session->pushDeliveryContext());
    }
}

bool TextMessagePushHandOver::isEligibleForTextMessagePushNotification(UserSession* session, const TextMessage& message)
{
    // Tested here as well, so the answer does not depend on how the caller chose the session.
    if (session->clientDeviceToken().isEmpty())
        return false;
    const qint64 userId = session->userId();
    // Compared by user and not by session, so the author's other devices get no push either.
    if (userId == message.userId())
        return false;
    Engine* engine = m_server->engine();
    const UserToRoomRelation relation =
        engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId, message.roomId());
    // A recipient without a membership contradicts the audience; it is logged as critical and
    // costs only this one push.
    if (relation.isNull()) {
        qCritical().noquote() << EngineError::msgUserToRoomRelationNotFound(userId, message.roomId());
        return false;
    }
    if (relation.properties().isNotificationsMuted())
        return false;
    if (engine->userEngine()->findUserByUserId(userId).isNull()) {
        qCritical().noquote() << EngineError::msgUserNotFoundByUserId(userId);
        return false;
    }
    const UserPushNotificationOptions& options = session->userPushNotificationOptions();
    if (!options.isPushNotificationsEnabled())
        return false;
    const PresenceStatus status = m_server->presenceStatusManager()->finalPresenceStatusByUserId(userId);
    // The options hold the statuses as qint8 numbers, so the user's status is converted before the
    // lookup. If no status is listed, no push goes out, whatever the presence is.
    return options.presenceStatusesWithPushEnabled().contains(qint8(status.value()));
}
