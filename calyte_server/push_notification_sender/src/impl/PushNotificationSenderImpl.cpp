/*
 * Turns the server's push events into payloads, with names looked up through the engine and the
 * recipient taken from the delivery context. Each send method first checks the push switches, then
 * builds its payload and passes it on together with the context. Text messages wait in the queue,
 * which later uses the same router that nudges, calls and tests reach at once.
 */
#include "PushNotificationSenderImpl.h"

#include "Engine.h"
#include "PushNotificationClient.h"
#include "PushTokenManager.h"
#include "TextMessage.h"
#include "TextMessageUtil.h"

namespace push_notification_sender_impl {

// Members are initialised in their order of declaration: the router needs the token manager and
// the queue needs the router, so that order in the class must stay.
PushNotificationSenderImpl::PushNotificationSenderImpl(Engine* engine, QObject* parent,
                                                       const TextMessagePushQueueTiming& queueTiming)
    : PushNotificationSender(parent)
    , m_engine(engine)
    , m_pushTokenManager(new PushTokenManager(engine, this))
    , m_pushNotificationClient(new PushNotificationClient(m_pushTokenManager, this))
    , m_textMessagePushQueue(new TextMessagePushQueue(engine, m_pushNotificationClient, this, queueTiming))
{
}

bool PushNotificationSenderImpl::isPushEnabled() const
{
    // True when either platform is on; whether the recipient's own platform is on is left to the
    // router.
    return m_engine->serverPropertyEngine()
        ->serverPushNotificationOptions()
        .isPushNotificationsEnabledForAndroidOrIOS();
}

QString PushNotificationSenderImpl::displayName(qint64 userId, const QString& fallback) const
{
    const User user = m_engine->userEngine()->findUserByUserId(userId);
    // The fallback stands in for a missing user only; a user whose display name is empty yields
    // the empty name.
    return user.isNull() ? fallback : user.displayName();
}

void PushNotificationSenderImpl::sendTextMessagePushNotification(const TextMessage& message,
                                                                 const PushDeliveryContext& context)
{
    if (!isPushEnabled())
        return;
    const QString title = displayName(message.userId(), QStringLiteral("Unknown User"));
    const QString body = TextMessageUtil(m_engine).plainTextBody(message);
    // Title and body are fixed here, so a rename or an edit during the queue's delay does not
    // change the waiting push.
    m_textMessagePushQueue->insert(TextMessagePushPayload(context.serverId(), context.userId(), title, body,
                                                          message.roomId(), message.textMessageId()),
                                   context);
}

void PushNotificationSenderImpl::sendNudgePushNotification(qint64 senderUserId, qint64 roomId,
                                                           const PushDeliveryContext& context)
{
    if (!isPushEnabled())
        return;
    const QString name = displayName(senderUserId, QStringLiteral("Unknown User"));
    // The name serves twice: a sender called Ann gives the title "Ann" and the body "Ann is
    // nudging you".
    m_pushNotificationClient->send(NudgePushPayload(context.serverId(), context.userId(), name,
                                                    name + QStringLiteral(" is nudging you"), roomId, senderUserId),
                                   context);
}

// Here the room comes before the user, while the nudge method takes the user first; both are
// qint64, so swapped arguments would compile unnoticed.
void PushNotificationSenderImpl::sendVoIpPushNotification(qint64 roomId, qint64 callerUserId,
                                                          const PushDeliveryContext& context)
{
    if (!isPushEnabled())
        return;
    // No "Unknown User" for a caller: the call screen shows no name then.
    const QString callerName = displayName(callerUserId, QString());
    m_pushNotificationClient->send(
        VoIpPushPayload(context.serverId(), context.userId(), callerName, callerUserId, roomId), context);
}

void PushNotificationSenderImpl::sendTestPushNotification(const PushDeliveryContext& context)
{
    if (!isPushEnabled())
        return;
    m_pushNotificationClient->send(
        TestPushPayload(context.serverId(), context.userId(), QStringLiteral("Test"),
                        QStringLiteral("Test Push Notification")),
        context);
}

}  // namespace push_notification_sender_impl
