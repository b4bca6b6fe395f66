/*
 * Keeps text-message pushes in a map sorted by due time and works on it from two sides. The
 * timer's tick sends and removes the entries whose time has come, while engine events about
 * updated messages remove entries whose recipient has read the message. Whichever comes first
 * settles a push.
 */
#include "TextMessagePushQueue.h"

#include "Engine.h"
#include "EngineEvent.h"
#include "EngineEventType.h"
#include "GreenTimer.h"
#include "PushNotificationClient.h"
#include "TextMessagesUpdatedEngineEvent.h"

namespace push_notification_sender_impl {

TextMessagePushQueue::TextMessagePushQueue(Engine* engine, PushNotificationClient* pushNotificationClient,
                                           QObject* parent, const TextMessagePushQueueTiming& timing)
    : QObject(parent)
    , m_pushNotificationClient(pushNotificationClient)
    , m_timing(timing)
    , m_serviceTimer(new GreenTimer(this))
{
    connect(engine, &Engine::engineEvent, this, &TextMessagePushQueue::onEngineEvent);
    connect(m_serviceTimer, &GreenTimer::timeout, this, &TextMessagePushQueue::sendPendingNotifications);
    m_serviceTimer->setInterval(m_timing.tickMillis);
    m_serviceTimer->start();
}

void TextMessagePushQueue::insert(const TextMessagePushPayload& payload, const PushDeliveryContext& context)
{
    // An insert at 10000 with the default delay is due at 15000 and leaves at the first tick from
    // then on, so up to about one tick late.
    const qint64 due = m_timing.currentUtcMillis() + m_timing.delayMillis;
    // The hint is the first entry not earlier than the due time, and the new item lands just
    // before it; a plain emplace would put it behind its equals.
    m_pending.emplace_hint(m_pending.lower_bound(due), due, TextMessagePushItem(payload, context));
}

void TextMessagePushQueue::sendPendingNotifications()
{
    // Read once, so all entries of a run are measured against the same moment.
    const qint64 now = m_timing.currentUtcMillis();
    // The router does not call back into the queue, so the iterator stays valid.
    for (auto it = m_pending.begin(); it != m_pending.end() && it->first <= now;) {
        m_pushNotificationClient->send(it->second.payload(), it->second.context());
        it = m_pending.erase(it);
    }
}

void TextMessagePushQueue::onEngineEvent(const EngineEvent& event)
{
    // The cast below is valid only for this event type, so the check must come first.
    if (event.type().value() != EngineEventType::TextMessagesUpdated)
        return;
    const auto& updated = static_cast<const TextMessagesUpdatedEngineEvent&>(event);
    for (const TextMessage& message : updated.textMessages()) {
        const TextMessageReadTimestamps& readTimestamps = message.properties().textMessageReadTimestamps();
        // The map is ordered by time, not by message, and one message may wait for several
        // recipients, so the scan goes on after a match.
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            const TextMessagePushPayload& payload = it->second.payload();
            // Both must match: if message 7 waits for users 1 and 2 and only user 1 has a read
            // time, user 2's push stays.
            if (payload.textMessageId() == message.textMessageId()
                && readTimestamps.contains(payload.recipientUserId())) {
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace push_notification_sender_impl
