#pragma once

#include "TextMessagePushItem.h"

#include <QDateTime>
#include <QObject>
#include <QtGlobal>
#include <functional>
#include <map>

class Engine;
class EngineEvent;
class GreenTimer;

namespace push_notification_sender_impl {

class PushNotificationClient;

// The queue's delay, its tick and its clock; tests fire the delay by moving the clock.
struct TextMessagePushQueueTiming
{
    qint64 delayMillis = 5000;
    int tickMillis = 500;
    std::function<qint64()> currentUtcMillis = []() { return QDateTime::currentMSecsSinceEpoch(); };
};

// Holds every text-message push for the delay before it goes to the router, and drops it when a
// read time of its recipient for its message arrives meanwhile, so that a push goes out only for a
// message still unread. Pending pushes live in memory only. Main thread only.
class TextMessagePushQueue : public QObject
{
    Q_OBJECT

public:
    TextMessagePushQueue(Engine* engine, PushNotificationClient* pushNotificationClient, QObject* parent,
                         const TextMessagePushQueueTiming& timing = TextMessagePushQueueTiming());

    void insert(const TextMessagePushPayload& payload, const PushDeliveryContext& context);
    int pendingCount() const { return int(m_pending.size()); }

public slots:
    // Hands every due push to the router, earliest first.
    void sendPendingNotifications();
    void onEngineEvent(const EngineEvent& event);

private:
    PushNotificationClient* m_pushNotificationClient;
    // By due time (UTC milliseconds); a new item goes in front of those with its due time.
    std::multimap<qint64, TextMessagePushItem> m_pending;
    TextMessagePushQueueTiming m_timing;
    GreenTimer* m_serviceTimer;
};

}  // namespace push_notification_sender_impl
