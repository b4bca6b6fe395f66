#include "RecordingPushNotificationSender.h"

#include "TextMessage.h"

namespace test_support {

RecordingPushNotificationSender::RecordingPushNotificationSender(QObject* parent)
    : PushNotificationSender(parent)
{
}

void RecordingPushNotificationSender::sendTextMessagePushNotification(const TextMessage& message,
                                                                      const PushDeliveryContext& context)
{
    record(PushPayloadType::TextMessage, message.textMessageId(), context);
}

void RecordingPushNotificationSender::sendNudgePushNotification(qint64, qint64, const PushDeliveryContext& context)
{
    record(PushPayloadType::Nudge, 0, context);
}

void RecordingPushNotificationSender::sendVoIpPushNotification(qint64, qint64, const PushDeliveryContext& context)
{
    record(PushPayloadType::VoIp, 0, context);
}

void RecordingPushNotificationSender::sendTestPushNotification(const PushDeliveryContext& context)
{
    record(PushPayloadType::Test, 0, context);
}

void RecordingPushNotificationSender::record(const PushPayloadType& type, qint64 textMessageId,
                                             const PushDeliveryContext& context)
{
    if (m_handOvers.size() == kMaxHandOvers)
        m_handOvers.removeFirst();
    m_handOvers.append({type, textMessageId, context.userId(), context.clientType()});
}

RecordingPushNotificationSenderScope::RecordingPushNotificationSenderScope()
    : m_previousFactory(PushNotificationSender::setInstanceFactory(
          [](Engine*, QObject* parent) { return new RecordingPushNotificationSender(parent); }))
{
}

RecordingPushNotificationSenderScope::~RecordingPushNotificationSenderScope()
{
    PushNotificationSender::setInstanceFactory(m_previousFactory);
}

}  // namespace test_support
