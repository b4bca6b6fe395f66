#pragma once

#include "ClientType.h"
#include "PushNotificationSender.h"
#include "PushPayloadType.h"

#include <QList>
#include <QtGlobal>

namespace test_support {

// A push sender that sends nothing and keeps the last hand-overs, without any token or key.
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
        // The recipient session's user and client type.
        qint64 userId;
        ClientType clientType;
        // 0 for a test push.
        qint64 roomId;
        // The author of the text message, the nudging user or the caller; 0 for a test push.
        qint64 senderUserId;
    };

    explicit RecordingPushNotificationSender(QObject* parent);

    // Oldest first, at most kMaxHandOvers.
    const QList<HandOver>& handOvers() const { return m_handOvers; }

    void sendTextMessagePushNotification(const TextMessage& message, const PushDeliveryContext& context) override;
    void sendNudgePushNotification(qint64 senderUserId, qint64 roomId, const PushDeliveryContext& context) override;
    void sendVoIpPushNotification(qint64 roomId, qint64 callerUserId, const PushDeliveryContext& context) override;
    void sendTestPushNotification(const PushDeliveryContext& context) override;

private:
    void record(const PushPayloadType& type, qint64 textMessageId, qint64 roomId, qint64 senderUserId,
                const PushDeliveryContext& context);

    QList<HandOver> m_handOvers;
};

// Puts RecordingPushNotificationSender behind PushNotificationSender::createImpl while it lives,
// and the factory before it back afterwards.
class RecordingPushNotificationSenderScope
{
public:
    RecordingPushNotificationSenderScope();
    ~RecordingPushNotificationSenderScope();
    RecordingPushNotificationSenderScope(const RecordingPushNotificationSenderScope&) = delete;
    RecordingPushNotificationSenderScope& operator=(const RecordingPushNotificationSenderScope&) = delete;

private:
    PushNotificationSender::InstanceFactory m_previousFactory;
};

}  // namespace test_support
