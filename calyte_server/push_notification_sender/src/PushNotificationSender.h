#pragma once

#include "PushDeliveryContext.h"

#include <QObject>
#include <QtGlobal>
#include <functional>

class Engine;
class TextMessage;

// The one entry point of the push subsystem. Callers hand over one push per recipient session
// with its delivery context; a call returns once the push is handed on, the push goes out later,
// and a push that cannot be sent is logged inside the subsystem, never reported back.
class PushNotificationSender : public QObject
{
    Q_OBJECT

public:
    explicit PushNotificationSender(QObject* parent);

    // The server's push sender, owned by the parent.
    static PushNotificationSender* createImpl(Engine* engine, QObject* parent);

    using InstanceFactory = std::function<PushNotificationSender*(Engine* engine, QObject* parent)>;
    // The seam of the tests: while a factory is set, createImpl returns what it makes. An empty
    // factory restores the real sender. Returns the factory set before.
    static InstanceFactory setInstanceFactory(InstanceFactory factory);

    virtual void sendTextMessagePushNotification(const TextMessage& message, const PushDeliveryContext& context) = 0;
    virtual void sendNudgePushNotification(qint64 senderUserId, qint64 roomId, const PushDeliveryContext& context) = 0;
    // The room first, unlike the nudge.
    virtual void sendVoIpPushNotification(qint64 roomId, qint64 callerUserId, const PushDeliveryContext& context) = 0;
    virtual void sendTestPushNotification(const PushDeliveryContext& context) = 0;
};
