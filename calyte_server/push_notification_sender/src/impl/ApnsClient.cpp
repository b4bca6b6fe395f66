/*
 * Builds and posts requests to Apple's push service. The public overloads for test, text and nudge
 * pushes choose a body and a sound, then pass through two private overloads that encipher the
 * payload and add the visible alert; a call push skips both and goes straight to postRequest.
 * There the access token, topic and host are looked up anew for each push, and a missing one ends
 * the send with a log line. Nothing is queued or retried here.
 */
#include "ApnsClient.h"

#include "PushDeliveryContext.h"
#include "PushPayload.h"
#include "PushPayloadJson.h"
#include "PushRequestPoster.h"
#include "PushServiceEndpoints.h"
#include "PushTokenManager.h"

#include <QDebug>
#include <QHttp2Configuration>
#include <QNetworkRequest>
#include <QUrl>
#include <QUuid>

namespace push_notification_sender_impl {

// The token manager is borrowed, not owned: it must outlive every send, as postRequest uses it
// unchecked.
ApnsClient::ApnsClient(PushTokenManager* pushTokenManager, QObject* parent)
    : QObject(parent)
    , m_pushTokenManager(pushTokenManager)
{
}

void ApnsClient::send(const TestPushPayload& payload, const PushDeliveryContext& context)
{
    send(payload, context, TestPushPayload::defaultBody(), QStringLiteral("default"));
}

void ApnsClient::send(const TextMessagePushPayload& payload, const PushDeliveryContext& context)
{
    send(payload, context, TextMessagePushPayload::defaultBody(), QStringLiteral("default"));
}

void ApnsClient::send(const NudgePushPayload& payload, const PushDeliveryContext& context)
{
    send(payload, context, NudgePushPayload::defaultBody(), QStringLiteral("nudge.wav"));
}

// Only the VoIP token matters here; a context with an empty device token can still deliver a call.
void ApnsClient::send(const VoIpPushPayload& payload, const PushDeliveryContext& context)
{
    if (context.voIpDeviceToken().isEmpty()) {
        qCritical() << "Empty voIpDeviceToken";
        return;
    }
    // The call data holds no caller name.
    const QJsonObject json =
        PushPayloadJson::withEncipheredCall(payload, context.pushNotificationEncryptionKey(), false);
    // The suffix turns a topic "com.example.app" into "com.example.app.voip", the form Apple
    // requires for pushes of type voip.
    postRequest(QStringLiteral("voip"), QStringLiteral(".voip"), context.voIpDeviceToken(), json,
                context.isClientSignedByProductionCertificate());
}

void ApnsClient::send(const PushPayload& payload, const PushDeliveryContext& context, const QString& body,
                      const QString& sound)
{
    if (context.clientDeviceToken().isEmpty()) {
        qCritical() << "Empty clientDeviceToken";
        return;
    }
    // The second argument is the part to encipher, here the payload's JSON with nothing added,
    // unlike in FcmClient, which adds the channel.
    const QJsonObject json =
        PushPayloadJson::withEncipheredMessage(payload, payload.toJson(), context.pushNotificationEncryptionKey());
    send(json, context, body, sound);
}

void ApnsClient::send(const QJsonObject& json, const PushDeliveryContext& context, const QString& body,
                      const QString& sound)
{
    const QJsonObject alert{{QStringLiteral("title"), QStringLiteral("Calyte")}, {QStringLiteral("body"), body}};
    QJsonObject request = json;
    // Inserted last, so it replaces an "aps" key the payload might bring. The mutable-content flag
    // lets the app's notification service extension rewrite the alert before it is shown, which is
    // how deciphered text can take the place of the default body.
    request.insert(QStringLiteral("aps"), QJsonObject{{QStringLiteral("alert"), alert},
                                                      {QStringLiteral("sound"), sound},
                                                      {QStringLiteral("mutable-content"), 1}});
    postRequest(QStringLiteral("alert"), QString(), context.clientDeviceToken(), request,
                context.isClientSignedByProductionCertificate());
}

// Checks run before anything is built, so a push without token, topic or host costs no request.
// The device token is percent-encoded first and set in StrictMode, which takes the path as already
// encoded: "a/b" stays "a%2Fb", while the default mode would encode the percent sign again and
// give "a%252Fb".
void ApnsClient::postRequest(const QString& pushType, const QString& topicSuffix, const QString& deviceToken,
                             const QJsonObject& json, bool isProduction)
{
    const QByteArray accessToken = m_pushTokenManager->pushTokens().apnsPushToken().accessToken();
    if (accessToken.isEmpty()) {
        qWarning() << "APNs access token is empty, cannot send push notification";
        return;
    }
    // One copy serves both topic and host, so they come from the same record even if it is
    // replaced during the call.
    const PushServiceEndpoints endpoints = PushServiceEndpoints::current();
    if (endpoints.apnsTopic().isEmpty()) {
        qCritical() << "APNs topic (the application id) is not set, cannot send push notification";
        return;
    }
    QUrl url = isProduction ? endpoints.apnsProductionUrl() : endpoints.apnsDevelopmentUrl();
    if (url.isEmpty()) {
        qCritical().nospace() << "APNs " << (isProduction ? "production" : "development")
                              << " address is not set, cannot send push notification";
        return;
    }
    // One path segment whatever the client sent: a "/", "?" or "#" in a token cannot turn the
    // request into another one made with the server's provider token.
    url.setPath(PushRequestPoster::apnsDevicePath() + QString::fromLatin1(QUrl::toPercentEncoding(deviceToken)),
                QUrl::StrictMode);

    QNetworkRequest request(url);
    // Apple's push service speaks only HTTP/2.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    request.setHttp2Configuration(QHttp2Configuration());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("authorization", "bearer " + accessToken);
    // A fresh id for each request, in the lowercase form without braces that Apple expects.
    request.setRawHeader("apns-id", QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toLower());
    request.setRawHeader("apns-push-type", pushType.toLatin1());
    // Zero tells Apple to try delivery once and not store the push for a device that is offline;
    // priority 10 below asks for immediate delivery.
    request.setRawHeader("apns-expiration", "0");
    request.setRawHeader("apns-priority", "10");
    request.setRawHeader("apns-topic", (endpoints.apnsTopic() + topicSuffix).toUtf8());
    PushRequestPoster::global()->post(request, json);
}

}  // namespace push_notification_sender_impl
