#pragma once

#include "PushTokens.h"
#include "ServerPushNotificationOptions.h"

#include <QDateTime>
#include <QObject>
#include <functional>

class Engine;
class GreenTimer;
class ServerPropertyChangedEngineEvent;

namespace push_notification_sender_impl {

// The manager's intervals and clock; tests shorten the intervals and fix the clock.
struct PushTokenManagerTiming
{
    int serviceIntervalMillis = 60000;
    int fetchTimeoutMillis = 1500;
    std::function<QDateTime()> currentTime = []() { return QDateTime::currentDateTime(); };
};

// Keeps the APNs and the FCM access token and renews each before it expires: from the push-token
// service, or, for Android with the operator's own Firebase project, from that project's token
// endpoint. Which tokens are wanted follows the server's push options, read afresh every time.
// Reading the tokens never blocks and never starts a fetch. Main thread only.
class PushTokenManager : public QObject
{
    Q_OBJECT

public:
    // A token with fewer whole seconds than this left is renewed.
    static constexpr qint64 kRefreshMarginSeconds = 600;

    PushTokenManager(Engine* engine, QObject* parent,
                     const PushTokenManagerTiming& timing = PushTokenManagerTiming());

    // Either token may be null, or non-null with empty bytes; empty bytes mean no token now.
    const PushTokens& pushTokens() const { return m_pushTokens; }
    Engine* engine() const { return m_engine; }

private:
    ServerPushNotificationOptions options() const;
    void service();
    bool isTimeToRefreshPushTokens() const;
    bool isDue(const PushToken& token) const;
    void adjustServiceTimer();
    void startPushTokensFetcher();
    void startFcmPushTokenFetcher();
    void onPushTokensFetcherDone(const PushTokens& pushTokens);
    void onFcmPushTokenFetcherDone(const PushToken& fcmPushToken);
    void onPushNotificationOptionsChanged(const ServerPropertyChangedEngineEvent& event);

    Engine* m_engine;
    GreenTimer* m_serviceTimer;
    PushTokens m_pushTokens;
    PushTokenManagerTiming m_timing;
};

}  // namespace push_notification_sender_impl
