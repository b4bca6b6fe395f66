#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

class NudgePushPayload;
class PushDeliveryContext;
class PushPayload;
class TestPushPayload;
class TextMessagePushPayload;
class VoIpPushPayload;

namespace push_notification_sender_impl {

class PushTokenManager;

// Turns a push for an Android session into one data message of the FCM HTTP v1 API: a map of
// strings, the real texts only enciphered. The project is the custom Android options' one when
// they are on, else the default of PushServiceEndpoints::current(), read for every push.
// Failures are logged and the push is dropped; no token reaches a log. Main thread only.
class FcmClient : public QObject
{
    Q_OBJECT

public:
    FcmClient(PushTokenManager* pushTokenManager, QObject* parent);

    void send(const TestPushPayload& payload, const PushDeliveryContext& context);
    void send(const TextMessagePushPayload& payload, const PushDeliveryContext& context);
    void send(const NudgePushPayload& payload, const PushDeliveryContext& context);
    void send(const VoIpPushPayload& payload, const PushDeliveryContext& context);

private:
    void send(const PushPayload& payload, const PushDeliveryContext& context, const QString& channelId,
              const QString& sound);
    void send(const QJsonObject& json, const PushDeliveryContext& context, const QString& channelId,
              const QString& sound);
    void postRequest(const QJsonObject& json);
    // Empty, after the reason is logged, when no request can be addressed.
    QUrl composeRequestUrl() const;

    static QJsonObject message(const QString& token, const QJsonObject& data);

    PushTokenManager* m_pushTokenManager;
};

}  // namespace push_notification_sender_impl
