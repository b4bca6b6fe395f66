/*
 * Holds the current pair of push tokens and refills it in the background. A timer calls service(),
 * which checks the expiry times against the push options and starts one or both fetchers; their
 * done signals come back later and replace the pair. A change of the options empties the pair and
 * starts the cycle afresh. Readers see whatever pair is held at that moment, which is empty until
 * the first fetch has succeeded.
 */
#include "PushTokenManager.h"

#include "Engine.h"
#include "FcmPushTokenFetcher.h"
#include "FirebaseCredentials.h"
#include "GreenTimer.h"
#include "PushServiceEndpoints.h"
#include "PushTokensFetcher.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyType.h"
#include "ServerPropertyWatcher.h"

#include <QDebug>

namespace push_notification_sender_impl {

PushTokenManager::PushTokenManager(Engine* engine, QObject* parent, const PushTokenManagerTiming& timing)
    : QObject(parent)
    , m_engine(engine)
    , m_serviceTimer(new GreenTimer(this))
    , m_timing(timing)
{
    connect(m_serviceTimer, &GreenTimer::timeout, this, &PushTokenManager::service);
    auto* watcher = new ServerPropertyWatcher(ServerPropertyType::ServerPushNotificationOptions, m_engine, this);
    connect(watcher, &ServerPropertyWatcher::serverPropertyChanged, this,
            &PushTokenManager::onPushNotificationOptionsChanged);
    // The options may already be on at start, and no change event would announce that.
    adjustServiceTimer();
}

ServerPushNotificationOptions PushTokenManager::options() const
{
    return m_engine->serverPropertyEngine()->serverPushNotificationOptions();
}

void PushTokenManager::adjustServiceTimer()
{
    if (options().isPushNotificationsEnabledForAndroidOrIOS()) {
        m_serviceTimer->setInterval(m_timing.serviceIntervalMillis);
        m_serviceTimer->start();
        // Runs the first check from the event loop at once; otherwise the tokens would be missing
        // for a whole interval, 60 seconds by default. Should pushes be switched off before it
        // runs, service() finds nothing due and returns.
        GreenTimer::singleShot(0, this, &PushTokenManager::service);
        qDebug() << "Push notifications ENABLED for Android and/or for IOS.";
    } else {
        m_serviceTimer->stop();
        qDebug() << "Push notifications DISABLED for both Android and IOS.";
    }
}

void PushTokenManager::service()
{
    if (!isTimeToRefreshPushTokens())
        return;
    const ServerPushNotificationOptions current = options();
    const bool isAndroid = current.isPushNotificationsEnabledForAndroid();
    // With custom Android options and iOS both on, both fetchers start: one for the FCM token, the
    // other for the APNs token. Without custom options a single request to the service covers both
    // platforms.
    const bool isCustomAndroid = current.isUseCustomPushOptionsForAndroid();
    // One due token renews every token the options want.
    if (isAndroid && isCustomAndroid)
        startFcmPushTokenFetcher();
    if ((isAndroid && !isCustomAndroid) || current.isPushNotificationsEnabledForIOS())
        startPushTokensFetcher();
}

bool PushTokenManager::isDue(const PushToken& token) const
{
    // With 599 seconds left a token is due, with 600 it is not; an expired one gives a negative
    // number and is due too. At the default interval the margin leaves about ten checks to get a
    // new token before the old one expires.
    return token.isNull() || m_timing.currentTime().secsTo(token.expiresAt()) < kRefreshMarginSeconds;
}

bool PushTokenManager::isTimeToRefreshPushTokens() const
{
    const ServerPushNotificationOptions current = options();
    // A missing token counts only when its platform is on; otherwise an iOS-only server would
    // fetch at every check for want of an FCM token.
    if (isDue(m_pushTokens.apnsPushToken()) && current.isPushNotificationsEnabledForIOS())
        return true;
    if (isDue(m_pushTokens.fcmPushToken()))
        return current.isPushNotificationsEnabledForAndroid();
    return false;
}

void PushTokenManager::startPushTokensFetcher()
{
    // Unset, the service is never asked; the start said so once.
    if (PushServiceEndpoints::current().pushTokenServiceUrl().isEmpty())
        return;
    auto* fetcher = new PushTokensFetcher(this);
    fetcher->setTimeoutMillis(m_timing.fetchTimeoutMillis);
    // Without a usable reply done() is not emitted, so the old tokens stay and the next check
    // tries again.
    connect(fetcher, &PushTokensFetcher::done, this, &PushTokenManager::onPushTokensFetcherDone);
    fetcher->startAndDeleteLater();
}

void PushTokenManager::startFcmPushTokenFetcher()
{
    // The credentials are taken from the options anew for each fetch.
    const CustomPushOptionsForAndroid custom = options().customPushOptionsForAndroid();
    const FirebaseCredentials credentials(custom.projectId(), custom.privateKeyId(), custom.privateKey(),
                                          custom.clientEmail(), custom.tokenUri());
    auto* fetcher = new FcmPushTokenFetcher(credentials, this);
    fetcher->setTimeoutMillis(m_timing.fetchTimeoutMillis);
    // The signal's second argument is not used here.
    connect(fetcher, &FcmPushTokenFetcher::done, this,
            [this](const PushToken& token, const QString&) { onFcmPushTokenFetcherDone(token); });
    fetcher->startAndDeleteLater();
}

void PushTokenManager::onPushTokensFetcherDone(const PushTokens& pushTokens)
{
    qDebug().noquote() << pushTokens.toString();
    // The operator's own project supplies the FCM token; the service's is not used then.
    const PushToken fcmPushToken =
        options().isUseCustomPushOptionsForAndroid() ? m_pushTokens.fcmPushToken() : pushTokens.fcmPushToken();
    m_pushTokens = PushTokens(pushTokens.apnsPushToken(), fcmPushToken);
}

void PushTokenManager::onFcmPushTokenFetcherDone(const PushToken& fcmPushToken)
{
    qDebug().noquote() << fcmPushToken.toString();
    // A failed fetch reports a null token, which replaces the old one.
    m_pushTokens = PushTokens(m_pushTokens.apnsPushToken(), fcmPushToken);
}

void PushTokenManager::onPushNotificationOptionsChanged(const ServerPropertyChangedEngineEvent& event)
{
    qDebug().noquote() << event.serverProperty().toServerPushNotificationOptions().toString();
    // The held tokens may belong to the former project, so they go even if not yet expired; being
    // null, they are due when adjustServiceTimer() triggers the next check.
    m_pushTokens = PushTokens();
    adjustServiceTimer();
}

}  // namespace push_notification_sender_impl
