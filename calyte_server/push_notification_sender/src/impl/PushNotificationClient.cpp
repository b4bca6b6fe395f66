/*
 * Takes each kind of push through its own overload into one shared template, which picks the
 * platform client from the context's client type and hands the payload on unchanged. Both clients
 * share one token manager, which also gives access to the engine whose options decide whether a
 * platform is served.
 */
#include "PushNotificationClient.h"

#include "ApnsClient.h"
#include "Engine.h"
#include "FcmClient.h"
#include "PushDeliveryContext.h"
#include "PushPayload.h"
#include "PushTokenManager.h"

namespace push_notification_sender_impl {

PushNotificationClient::PushNotificationClient(PushTokenManager* pushTokenManager, QObject* parent)
    : QObject(parent)
    , m_pushTokenManager(pushTokenManager)
    , m_apnsClient(new ApnsClient(pushTokenManager, this))
    , m_fcmClient(new FcmClient(pushTokenManager, this))
{
}

void PushNotificationClient::send(const TestPushPayload& payload, const PushDeliveryContext& context)
{
    route(payload, context);
}

void PushNotificationClient::send(const TextMessagePushPayload& payload, const PushDeliveryContext& context)
{
    route(payload, context);
}

void PushNotificationClient::send(const VoIpPushPayload& payload, const PushDeliveryContext& context)
{
    route(payload, context);
}

void PushNotificationClient::send(const NudgePushPayload& payload, const PushDeliveryContext& context)
{
    route(payload, context);
}

// Both branches are compiled for each payload type, so a new type needs a send overload in both
// clients and one here.
template<typename Payload>
void PushNotificationClient::route(const Payload& payload, const PushDeliveryContext& context)
{
    const ServerPushNotificationOptions options =
        m_pushTokenManager->engine()->serverPropertyEngine()->serverPushNotificationOptions();
    // The platform's own switch decides: with only Android on, a push for an iOS session gets this
    // far and is dropped.
    if (context.clientType() == ClientType::Android) {
        if (options.isPushNotificationsEnabledForAndroid())
            m_fcmClient->send(payload, context);
    } else if (context.clientType() == ClientType::iOS) {
        if (options.isPushNotificationsEnabledForIOS())
            m_apnsClient->send(payload, context);
    }
}

}  // namespace push_notification_sender_impl
