#pragma once

#include "ClientType.h"
#include "PushNotificationSender.h"
#include "PushPayloadType.h"

#include <QList>
#include <QtGlobal>

namespace push_notification_sender_impl {

// Stand-in for the push sender until the APNs and FCM clients are built: it sends nothing and
// keeps the last hand-overs, without any token or key, for the server's tests.
class RecordingPushNotificationSender : public PushNotificationSender
{
    Q_OBJECT

public:
    static constexpr int kMaxHandOvers = 1000;

    struct HandOver
    {
        PushPayloadType type;
        // The text message's id; 0 for the other kinds.
        qint64 textMessageId;
        qint64 userId;
        ClientType clientType;
    };

    explicit RecordingPushNotificationSender(QObject* parent);

    // Oldest first, at most kMaxHandOvers.
    const QList<HandOver>& handOvers() const { return m_handOvers; }

    void sendTextMessagePushNotification(const TextMessage& message, const PushDeliveryContext& context) override;
    void sendNudgePushNotification(qint64 senderUserId, qint64 roomId, const PushDeliveryContext& context) override;
    void sendVoIpPushNotification(qint64 roomId, qint64 callerUserId, const PushDeliveryContext& context) override;
    void sendTestPushNotification(const PushDeliveryContext& context) override;

private:
    void record(const PushPayloadType& type, qint64 textMessageId, const PushDeliveryContext& context);

    QList<HandOver> m_handOvers;
};

}  // namespace push_notification_sender_impl
