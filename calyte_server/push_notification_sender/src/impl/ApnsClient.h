#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class NudgePushPayload;
class PushDeliveryContext;
class PushPayload;
class TestPushPayload;
class TextMessagePushPayload;
class VoIpPushPayload;

namespace push_notification_sender_impl {

class PushTokenManager;

// Turns a push for an iOS session into one HTTP/2 request to Apple's push service. Alert pushes
// show a fixed title and the kind's default body, the real texts travel enciphered beside them;
// call pushes go to the VoIP token without an alert. The application id (the topic) and the
// production and development hosts are those of PushServiceEndpoints::current(). Failures are
// logged and the push is dropped; no token reaches a log. Main thread only.
class ApnsClient : public QObject
{
    Q_OBJECT

public:
    ApnsClient(PushTokenManager* pushTokenManager, QObject* parent);

    void send(const TestPushPayload& payload, const PushDeliveryContext& context);
    void send(const TextMessagePushPayload& payload, const PushDeliveryContext& context);
    void send(const NudgePushPayload& payload, const PushDeliveryContext& context);
    void send(const VoIpPushPayload& payload, const PushDeliveryContext& context);

private:
    void send(const PushPayload& payload, const PushDeliveryContext& context, const QString& body,
              const QString& sound);
    void send(const QJsonObject& json, const PushDeliveryContext& context, const QString& body, const QString& sound);
    void postRequest(const QString& pushType, const QString& topicSuffix, const QString& deviceToken,
                     const QJsonObject& json, bool isProduction);

    PushTokenManager* m_pushTokenManager;
};

}  // namespace push_notification_sender_impl
