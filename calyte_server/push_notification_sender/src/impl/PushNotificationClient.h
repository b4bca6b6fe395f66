#pragma once

#include <QObject>

class NudgePushPayload;
class PushDeliveryContext;
class ServerPushNotificationOptions;
class TestPushPayload;
class TextMessagePushPayload;
class VoIpPushPayload;

namespace push_notification_sender_impl {

class ApnsClient;
class FcmClient;
class PushTokenManager;

// Routes each push by the recipient session's platform: Android to FCM, iOS to APNs, each only
// while the server's push switch for it is on at that moment; every other client type gets
// nothing, silently. Main thread only.
class PushNotificationClient : public QObject
{
    Q_OBJECT

public:
    PushNotificationClient(PushTokenManager* pushTokenManager, QObject* parent);

    void send(const TestPushPayload& payload, const PushDeliveryContext& context);
    void send(const TextMessagePushPayload& payload, const PushDeliveryContext& context);
    void send(const VoIpPushPayload& payload, const PushDeliveryContext& context);
    void send(const NudgePushPayload& payload, const PushDeliveryContext& context);

private:
    template<typename Payload>
    void route(const Payload& payload, const PushDeliveryContext& context);

    PushTokenManager* m_pushTokenManager;
    ApnsClient* m_apnsClient;
    FcmClient* m_fcmClient;
};

}  // namespace push_notification_sender_impl
