/*
 * Builds and posts FCM data messages for Android sessions. Test, text and nudge pushes get a
 * channel and a sound, are enciphered in one private overload and merged into the data map in the
 * next; a call push goes directly to message. All of them meet in postRequest, which takes the
 * current access token and asks composeRequestUrl for the project's address. If either is empty,
 * the push ends there with a log line.
 */
#include "FcmClient.h"

#include "Engine.h"
#include "PushDeliveryContext.h"
#include "PushPayload.h"
#include "PushPayloadJson.h"
#include "PushRequestPoster.h"
#include "PushServiceEndpoints.h"
#include "PushTokenManager.h"

#include <QDebug>
#include <QNetworkRequest>

namespace push_notification_sender_impl {

// The token manager is borrowed and must outlive every send; it also gives composeRequestUrl its
// way to the engine's options.
FcmClient::FcmClient(PushTokenManager* pushTokenManager, QObject* parent)
    : QObject(parent)
    , m_pushTokenManager(pushTokenManager)
{
}

void FcmClient::send(const TestPushPayload& payload, const PushDeliveryContext& context)
{
    send(payload, context, QStringLiteral("default"), QStringLiteral("default"));
}

void FcmClient::send(const TextMessagePushPayload& payload, const PushDeliveryContext& context)
{
    send(payload, context, QStringLiteral("default"), QStringLiteral("default"));
}

void FcmClient::send(const NudgePushPayload& payload, const PushDeliveryContext& context)
{
    send(payload, context, QStringLiteral("nudge"), QStringLiteral("nudge.wav"));
}

// Addressed by the VoIP token, and no channel or sound is added here, since the call skips the
// overloads that do so.
void FcmClient::send(const VoIpPushPayload& payload, const PushDeliveryContext& context)
{
    if (context.voIpDeviceToken().isEmpty()) {
        qCritical() << "Empty voIpDeviceToken";
        return;
    }
    // The flag is true where ApnsClient passes false for call data without a caller name.
    const QJsonObject data =
        PushPayloadJson::withEncipheredCall(payload, context.pushNotificationEncryptionKey(), true);
    postRequest(message(context.voIpDeviceToken(), data));
}

void FcmClient::send(const PushPayload& payload, const PushDeliveryContext& context, const QString& channelId,
                     const QString& sound)
{
    if (context.clientDeviceToken().isEmpty()) {
        qCritical() << "Empty clientDeviceToken";
        return;
    }
    // The enciphered part also tells the channel.
    QJsonObject full = payload.toJson();
    // Has to happen before enciphering, or the channel would appear only in the plain data.
    full.insert(QStringLiteral("channel_id"), channelId);
    const QJsonObject json =
        PushPayloadJson::withEncipheredMessage(payload, full, context.pushNotificationEncryptionKey());
    send(json, context, channelId, sound);
}

void FcmClient::send(const QJsonObject& json, const PushDeliveryContext& context, const QString& channelId,
                     const QString& sound)
{
    QJsonObject data{{QStringLiteral("channel_id"), channelId}, {QStringLiteral("sound"), sound}};
    // Inserting replaces an equal key, so an entry of json wins over the channel or sound set
    // above. For a nudge the map starts as channel_id "nudge" and sound "nudge.wav".
    for (auto it = json.begin(); it != json.end(); ++it)
        data.insert(it.key(), it.value());
    postRequest(message(context.clientDeviceToken(), data));
}

QJsonObject FcmClient::message(const QString& token, const QJsonObject& data)
{
    // There is no "notification" member, so Android shows nothing by itself and hands the data to
    // the app. High priority asks FCM to deliver at once, even to a dozing device.
    return QJsonObject{{QStringLiteral("message"),
                        QJsonObject{{QStringLiteral("token"), token},
                                    {QStringLiteral("data"), data},
                                    {QStringLiteral("android"),
                                     QJsonObject{{QStringLiteral("priority"), QStringLiteral("high")}}}}}};
}

void FcmClient::postRequest(const QJsonObject& json)
{
    // Read for each push, so a renewed token is used from the next push on.
    const QByteArray accessToken = m_pushTokenManager->pushTokens().fcmPushToken().accessToken();
    if (accessToken.isEmpty()) {
        qWarning() << "FCM access token is empty, cannot send push notification";
        return;
    }
    const QUrl url = composeRequestUrl();
    // composeRequestUrl has already logged the reason.
    if (url.isEmpty())
        return;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; UTF-8"));
    request.setRawHeader("Authorization", "Bearer " + accessToken);
    PushRequestPoster::global()->post(request, json);
}

QUrl FcmClient::composeRequestUrl() const
{
    // Options are read on each call, so switching to or from the custom project takes effect with
    // the next push.
    const ServerPushNotificationOptions options =
        m_pushTokenManager->engine()->serverPropertyEngine()->serverPushNotificationOptions();
    const PushServiceEndpoints endpoints = PushServiceEndpoints::current();
    QString projectId;
    // With custom options on, an empty project id stops the push; it does not fall back to the
    // default project.
    if (options.isUseCustomPushOptionsForAndroid()) {
        projectId = options.customPushOptionsForAndroid().projectId();
        if (projectId.isEmpty()) {
            // Nothing is sent: an empty address would only fail in the HTTP client.
            qCritical() << "Empty projectId in CustomPushOptionsForAndroid";
            return QUrl();
        }
    } else {
        projectId = endpoints.fcmDefaultProjectId();
        if (projectId.isEmpty()) {
            qCritical() << "FCM default project id is not set, cannot send push notification";
            return QUrl();
        }
    }
    QUrl url = endpoints.fcmUrl();
    if (url.isEmpty()) {
        qCritical() << "FCM address is not set, cannot send push notification";
        return QUrl();
    }
    // The base address has no path of its own, so the result for project "own-project" ends in
    // "/v1/projects/own-project/messages:send".
    url.setPath(QStringLiteral("/v1/projects/") + projectId + QStringLiteral("/messages:send"));
    return url;
}

}  // namespace push_notification_sender_impl
