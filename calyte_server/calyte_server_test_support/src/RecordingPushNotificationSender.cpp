/*
 * Stands in for the real push sender in tests: each kind of push ends in one shared record step,
 * which keeps the facts a test may check and sends nothing. A scope object swaps the factory that
 * makes senders, so code under test that asks for a sender gets this one, and puts the earlier
 * factory back at its end. Nested scopes must therefore end in reverse order.
 */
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
    record(PushPayloadType::TextMessage, message.textMessageId(), message.roomId(), message.userId(), context);
}

void RecordingPushNotificationSender::sendNudgePushNotification(qint64 senderUserId, qint64 roomId,
                                                                const PushDeliveryContext& context)
{
    record(PushPayloadType::Nudge, 0, roomId, senderUserId, context);
}

void RecordingPushNotificationSender::sendVoIpPushNotification(qint64 roomId, qint64 callerUserId,
                                                               const PushDeliveryContext& context)
{
    record(PushPayloadType::VoIp, 0, roomId, callerUserId, context);
}

void RecordingPushNotificationSender::sendTestPushNotification(const PushDeliveryContext& context)
{
    record(PushPayloadType::Test, 0, 0, 0, context);
}

void RecordingPushNotificationSender::record(const PushPayloadType& type, qint64 textMessageId, qint64 roomId,
                                             qint64 senderUserId, const PushDeliveryContext& context)
{
    // The oldest entry goes before the new one is added, so the list stays within kMaxHandOvers:
    // hand-over 1001 drops the first and leaves 2 to 1001.
    if (m_handOvers.size() == kMaxHandOvers)
        m_handOvers.removeFirst();
    m_handOvers.append({type, textMessageId, context.userId(), context.clientType(), roomId, senderUserId});
}

// The member keeps what setInstanceFactory returns, the factory to restore.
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
