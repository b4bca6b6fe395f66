#pragma once

#include "PushNotificationSender.h"
#include "TextMessagePushQueue.h"

#include <QString>

namespace push_notification_sender_impl {

class PushNotificationClient;
class PushTokenManager;

// The server's push sender: builds each push's payload with a lock-screen title and body and hands
// it on, text-message pushes to the delay queue, the others straight to the router. Owns the token
// manager, the router with both clients, and the queue. Nothing is built while pushes are off for
// both platforms. Main thread only.
class PushNotificationSenderImpl : public PushNotificationSender
{
    Q_OBJECT

public:
    PushNotificationSenderImpl(Engine* engine, QObject* parent,
                               const TextMessagePushQueueTiming& queueTiming = TextMessagePushQueueTiming());

    void sendTextMessagePushNotification(const TextMessage& message, const PushDeliveryContext& context) override;
    void sendNudgePushNotification(qint64 senderUserId, qint64 roomId, const PushDeliveryContext& context) override;
    void sendVoIpPushNotification(qint64 roomId, qint64 callerUserId, const PushDeliveryContext& context) override;
    void sendTestPushNotification(const PushDeliveryContext& context) override;

    TextMessagePushQueue* textMessagePushQueue() const { return m_textMessagePushQueue; }

private:
    bool isPushEnabled() const;
    // The user's display name, or the fallback when there is no such user.
    QString displayName(qint64 userId, const QString& fallback) const;

    Engine* m_engine;
    PushTokenManager* m_pushTokenManager;
    PushNotificationClient* m_pushNotificationClient;
    TextMessagePushQueue* m_textMessagePushQueue;
};

}  // namespace push_notification_sender_impl
