#include "PushNotificationSender.h"

#include "RecordingPushNotificationSender.h"

PushNotificationSender::PushNotificationSender(QObject* parent)
    : QObject(parent)
{
}

PushNotificationSender* PushNotificationSender::createImpl(Engine* engine, QObject* parent)
{
    Q_UNUSED(engine)
    // Stand-in until the APNs and FCM clients with their routing and delay queue are built.
    return new push_notification_sender_impl::RecordingPushNotificationSender(parent);
}
