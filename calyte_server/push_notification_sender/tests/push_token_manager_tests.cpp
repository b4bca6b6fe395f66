/*
 * Checks when PushTokenManager fetches push tokens, which source it asks, and when it drops what
 * it holds. Two local HTTPS peers play the push-token service and the OAuth token endpoint of an
 * own FCM project. A test sets the push options on the engine, starts the manager with a short
 * interval, runs the event loop and compares the requests received with the tokens held. Intervals
 * pass in real time, while expiry times are counted from a clock that stands still.
 */
#include "EngineTestSupport.h"
#include "HttpsPeer.h"
#include "LogCapture.h"
#include "PushTestSupport.h"
#include "PushTokenManager.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>

using push_notification_sender_impl::PushTokenManager;
using push_notification_sender_impl::PushTokenManagerTiming;
using push_test_support::EndpointsScope;
using push_test_support::serviceAccountKey;
using test_support::HttpsPeer;
using test_support::HttpsPeerAnswer;
using test_support::HttpsPeerRequest;
using test_support::LogCapture;

namespace {

constexpr int kIntervalMillis = 2000;
// The three tokens differ, so comparing a value also tells which source supplied it.
const QByteArray kApnsToken = "service-apns-token-5d1e";
const QByteArray kServiceFcmToken = "service-fcm-token-8c2b";
const QByteArray kOauthFcmToken = "oauth-fcm-token-3a9f";

// Expiry times are seconds since the epoch. The reply carries both tokens whatever the options
// are, so a test can see whether the manager ignores the service's FCM token when an own project
// supplies it.
QByteArray serviceReply(qint64 apnsExpiry, qint64 fcmExpiry)
{
    return R"({"tokens":{"apns":{"access_token":")" + kApnsToken + R"(","expiration_time":)"
           + QByteArray::number(apnsExpiry) + R"(},"fcm":{"access_token":")" + kServiceFcmToken
           + R"(","expiration_time":)" + QByteArray::number(fcmExpiry) + "}}}";
}

HttpsPeerAnswer oauthAnswer()
{
    return {200, R"({"access_token":")" + kOauthFcmToken + R"(","expires_in":3599})", "application/json", 0};
}

class PushTokenManagerTest : public engine_test::EngineTest
{
protected:
    void SetUp() override
    {
        engine_test::EngineTest::SetUp();
        // Both peers must listen before their addresses are used: the service's in the endpoints
        // below, the other's in pushOptions().
        ASSERT_TRUE(m_service.listen());
        ASSERT_TRUE(m_oauth.listen());
        m_endpoints = std::make_unique<EndpointsScope>(push_test_support::endpointsWithTokenService(m_service.url()));
        m_oauth.setAnswer(oauthAnswer());
        // Cut to whole seconds, the unit in which expiry times are sent. An expiry of in(600) is
        // then exactly 600 s away, with no fraction to blur the limit.
        m_now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    }

    void TearDown() override
    {
        // The manager goes before the log is checked, so that lines it writes on its way out are
        // covered, and before the endpoints and the engine it works with.
        m_manager.reset();
        QStringList secrets;
        for (const QByteArray& token : {kApnsToken, kServiceFcmToken, kOauthFcmToken})
            secrets += push_test_support::secretForms(token);
        // The key is searched for line by line, since a log could hold just a part of it. The
        // lines with dashes only frame the key and are no secret.
        for (const QString& line : serviceAccountKey().split('\n')) {
            if (!line.startsWith("-----"))
                secrets.append(line);
        }
        push_test_support::expectNoSecretsLogged(m_log, secrets);
        m_endpoints.reset();
        engine_test::EngineTest::TearDown();
    }

    ServerPushNotificationOptions pushOptions(bool android, bool iOS, bool customAndroid,
                                              bool customIOS = false) const
    {
        // The token address is the local peer, so the key exchange stays on this machine. These
        // values are filled in for every call; the customAndroid flag decides whether the manager
        // uses them.
        const CustomPushOptionsForAndroid custom("own-project", "app-id", "api-key", "kid-1", serviceAccountKey(),
                                                 "svc@own-project.test", m_oauth.url("/token").toString());
        return ServerPushNotificationOptions(android, iOS, customAndroid, customIOS, custom,
                                             CustomPushOptionsForIOS());
    }

    void setOptions(const ServerPushNotificationOptions& options)
    {
        engine()->serverPropertyEngine()->setServerPushNotificationOptions(options);
    }

    void startManager(int intervalMillis = kIntervalMillis)
    {
        PushTokenManagerTiming timing;
        timing.serviceIntervalMillis = intervalMillis;
        // Shorter than the default interval of 2000 ms, so that a fetch without an answer is over
        // before the next run.
        timing.fetchTimeoutMillis = 1800;
        // Nothing moves m_now after SetUp(), so a token becomes due only through the life a test
        // gives it, not through the time the test takes.
        timing.currentTime = [this]() { return m_now; };
        m_manager = std::make_unique<PushTokenManager>(engine(), nullptr, timing);
    }

    qint64 in(qint64 seconds) const { return m_now.toSecsSinceEpoch() + seconds; }

    // Needs a started manager: before startManager() or after a reset this would go through a null
    // pointer.
    const PushTokens& tokens() const { return m_manager->pushTokens(); }

    LogCapture m_log;
    HttpsPeer m_service;
    HttpsPeer m_oauth;
    std::unique_ptr<EndpointsScope> m_endpoints;
    QDateTime m_now;
    std::unique_ptr<PushTokenManager> m_manager;
};

}  // namespace

// Each option set gets a fresh manager, which is watched for several intervals while the requests
// at both peers are counted. The limit is 600 s of remaining life: a token with exactly 600 s is
// kept and one request is enough, one with 599 s is due and the service is asked again.
TEST_F(PushTokenManagerTest, OptionsChooseTheSourcesAndADueTokenIsFetchedAgain)
{
    const struct
    {
        const char* name;
        bool android;
        bool iOS;
        bool customAndroid;
        // Only the APNs life varies; the FCM token of the service gets 3600 s throughout. In the
        // last case the APNs token is due at 599 s, but iOS is off, so its expiry causes no
        // further request although the token itself is stored.
        qint64 apnsLifeSeconds;
        // -1: more than one
        int serviceRequests;
        int oauthRequests;
        QByteArray apnsToken;
        QByteArray fcmToken;
    } cases[] = {
        {"iOS only", false, true, false, 3600, 1, 0, kApnsToken, kServiceFcmToken},
        {"iOS only, expiry in 600 s", false, true, false, 600, 1, 0, kApnsToken, kServiceFcmToken},
        {"iOS only, expiry in 599 s", false, true, false, 599, -1, 0, kApnsToken, kServiceFcmToken},
        {"Android with own project", true, false, true, 3600, 0, 1, QByteArray(), kOauthFcmToken},
        {"Android with own project and iOS", true, true, true, 3600, 1, 1, kApnsToken, kOauthFcmToken},
        {"Android without own project", true, false, false, 3600, 1, 0, kApnsToken, kServiceFcmToken},
        {"Android without own project, expiry in 599 s", true, false, false, 599, 1, 0, kApnsToken,
         kServiceFcmToken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager of the previous case must be gone before the counts are taken, or one of its
        // runs could add a request to this case.
        m_manager.reset();
        const qsizetype serviceBefore = m_service.requests().size();
        const qsizetype oauthBefore = m_oauth.requests().size();
        // Later than the own project's token endpoint, so that its FCM token would win if it were taken.
        m_service.setAnswer({200, serviceReply(in(c.apnsLifeSeconds), in(3600)), "application/json", 150});
        setOptions(pushOptions(c.android, c.iOS, c.customAndroid));
        startManager();

        const auto serviceRequests = [&]() { return int(m_service.requests().size() - serviceBefore); };
        const auto oauthRequests = [&]() { return int(m_oauth.requests().size() - oauthBefore); };
        EXPECT_TRUE(test_support::waitFor([&]() {
            return tokens().apnsPushToken().accessToken() == c.apnsToken
                   && tokens().fcmPushToken().accessToken() == c.fcmToken;
        }));
        // 2000 * 5 / 2 gives 5000 ms, room for two more runs: enough for a due token to be fetched
        // again and for an unwanted request to show.
        test_support::processEventsFor(kIntervalMillis * 5 / 2);
        if (c.serviceRequests < 0) {
            EXPECT_GE(serviceRequests(), 2);
        } else {
            EXPECT_EQ(serviceRequests(), c.serviceRequests);
        }
        EXPECT_EQ(oauthRequests(), c.oauthRequests);
        EXPECT_EQ(tokens().apnsPushToken().accessToken(), c.apnsToken);
        // Compared a second time because the service answers 150 ms late: its FCM token must not
        // have replaced the own project's in the meantime.
        EXPECT_EQ(tokens().fcmPushToken().accessToken(), c.fcmToken);
        EXPECT_EQ(tokens().apnsPushToken().isNull(), c.apnsToken.isEmpty());
        for (qsizetype i = serviceBefore; i < m_service.requests().size(); ++i)
            EXPECT_EQ(m_service.requests().at(i).path, "/pushtoken/api/v1/push_tokens");
    }
}

TEST_F(PushTokenManagerTest, AReplyWithoutTokensClearsWhatTheServiceSupplies)
{
    for (const bool customAndroid : {false, true}) {
        SCOPED_TRACE(customAndroid ? "own project" : "service only");
        m_manager.reset();
        // Due soon, so that the next run asks again and gets nothing.
        m_service.setAnswer({200, serviceReply(in(100), in(100)), "application/json", 0});
        setOptions(pushOptions(true, true, customAndroid));
        startManager();
        const QByteArray fcmToken = customAndroid ? kOauthFcmToken : kServiceFcmToken;
        ASSERT_TRUE(test_support::waitFor([&]() {
            return tokens().apnsPushToken().accessToken() == kApnsToken
                   && tokens().fcmPushToken().accessToken() == fcmToken;
        }));
        // Taken before the reply changes, so that the higher count below shows the tokens went
        // after a new request and not on their own.
        const qsizetype requests = m_service.requests().size();
        m_service.setAnswer({200, "{}", "application/json", 0});
        ASSERT_TRUE(test_support::waitFor([&]() { return tokens().apnsPushToken().isNull(); }));
        EXPECT_GT(m_service.requests().size(), requests);
        // An own project supplies its FCM token itself, so the empty service reply must leave that
        // one in place. Without an own project both tokens go.
        EXPECT_EQ(tokens().fcmPushToken().isNull(), !customAndroid);
        if (customAndroid) {
            EXPECT_EQ(tokens().fcmPushToken().accessToken(), kOauthFcmToken);
        }
    }
}

TEST_F(PushTokenManagerTest, ChangingAnyOptionClearsBothTokensAndFetchesOnTheNextPass)
{
    m_service.setAnswer({200, serviceReply(in(3600), in(3600)), "application/json", 0});
    // A long interval, so that only the pass scheduled by the change can fetch in time.
    constexpr int kLongIntervalMillis = 6000;
    setOptions(pushOptions(true, true, false));
    startManager(kLongIntervalMillis);
    ASSERT_TRUE(test_support::waitFor([&]() { return !tokens().isNull(); }));
    // Exactly one request so far, so a count of 2 further down means one fetch after the change.
    ASSERT_EQ(m_service.requests().size(), 1);

    // Removes the lines of the start, so that the ENABLED line looked for below has to come from
    // the change.
    m_log.clear();
    // Only the flag for custom iOS differs from the options before, and the custom iOS data stay
    // empty; that alone has to count as a change.
    setOptions(pushOptions(true, true, false, true));
    // No events are processed since the setter returned, so the tokens must have been cleared
    // within that call.
    EXPECT_TRUE(tokens().isNull());
    EXPECT_TRUE(m_log.contains(QtDebugMsg, "Push notifications ENABLED for Android and/or for IOS."));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(test_support::waitFor([&]() { return m_service.requests().size() == 2; }));
    // The regular run is up to 6000 ms after the first one, which has only just finished. A
    // request in less than 3000 ms therefore comes from the change.
    EXPECT_LT(clock.elapsed(), kLongIntervalMillis / 2);
    EXPECT_TRUE(test_support::waitFor([&]() { return tokens().apnsPushToken().accessToken() == kApnsToken; }));
}

TEST_F(PushTokenManagerTest, BothSwitchesOffStopsTheRuns)
{
    setOptions(pushOptions(false, false, false));
    startManager();
    test_support::processEventsFor(kIntervalMillis * 2);
    EXPECT_TRUE(m_service.requests().isEmpty());
    EXPECT_TRUE(m_log.contains(QtDebugMsg, "Push notifications DISABLED for both Android and IOS."));

    // Due at once, so that only a stopped timer keeps the service from being asked again.
    m_service.setAnswer({200, serviceReply(in(0), in(0)), "application/json", 0});
    setOptions(pushOptions(false, true, false));
    ASSERT_TRUE(test_support::waitFor([&]() { return !tokens().isNull(); }));
    setOptions(pushOptions(false, false, false));
    // As in the test above, the tokens must be gone when the setter returns, without waiting for a
    // run.
    EXPECT_TRUE(tokens().isNull());
    const qsizetype requests = m_service.requests().size();
    // The token is due all the time, so a timer still running would ask the service again within
    // these 5000 ms.
    test_support::processEventsFor(kIntervalMillis * 5 / 2);
    EXPECT_EQ(m_service.requests().size(), requests);
    EXPECT_TRUE(tokens().isNull());
}

TEST_F(PushTokenManagerTest, AFailingSourceGetsOneAttemptPerInterval)
{
    const struct
    {
        const char* name;
        bool customAndroid;
        HttpsPeer* source;
    } cases[] = {
        {"push-token service", false, &m_service},
        {"own project's token endpoint", true, &m_oauth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_manager.reset();
        // The body is valid JSON without tokens; the status 500 makes the attempt fail.
        c.source->setAnswer({500, "{}", "application/json", 0});
        QList<qint64> attemptTimes;
        QElapsedTimer clock;
        clock.start();
        const QMetaObject::Connection connection = QObject::connect(
            c.source, &HttpsPeer::requestReceived, [&](const HttpsPeerRequest&) { attemptTimes.append(clock.elapsed()); });
        setOptions(pushOptions(true, false, c.customAndroid));
        startManager();
        // Four attempts span three intervals, about 6000 ms. The limit of 20000 ms leaves room for
        // a slow machine.
        EXPECT_TRUE(test_support::waitFor([&]() { return attemptTimes.size() == 4; }, kIntervalMillis * 10));
        // The handler refers to attemptTimes and clock, which end with this loop pass, so it must
        // be disconnected before then.
        QObject::disconnect(connection);
        // Gaps are measured where the peer receives, after connection set-up of varying length:
        // half an interval tells one attempt per interval from a retry at once.
        for (int i = 1; i < attemptTimes.size(); ++i)
            EXPECT_GE(attemptTimes.at(i) - attemptTimes.at(i - 1), kIntervalMillis / 2) << i;
        EXPECT_TRUE(tokens().isNull());
        // Ends the failure for this peer, so that it does not carry over into the next case. The
        // OAuth peer gets its usual token back.
        c.source->setAnswer(c.source == &m_oauth ? oauthAnswer() : HttpsPeerAnswer());
    }
}

TEST_F(PushTokenManagerTest, WithoutAServiceAddressNoIntervalAsksOrLogs)
{
    // Reset first, because a plain assignment would create the new scope while the old one still
    // exists.
    m_endpoints.reset();
    m_endpoints = std::make_unique<EndpointsScope>(push_test_support::endpointsWithTokenService(QUrl()));
    setOptions(pushOptions(true, true, false));
    m_log.clear();
    // At 100 ms about five runs fit into the 500 ms wait, so a request or log line per interval
    // would show up.
    constexpr int kShortIntervalMillis = 100;
    startManager(kShortIntervalMillis);
    test_support::processEventsFor(kShortIntervalMillis * 5);
    EXPECT_TRUE(m_service.requests().isEmpty());
    // Completed and failed handshakes are added, so that an attempt to connect counts even if no
    // request followed.
    EXPECT_EQ(m_service.encryptedConnections() + m_service.handshakeFailures(), 0);
    EXPECT_EQ(m_log.messages(QtWarningMsg), QStringList());
    EXPECT_EQ(m_log.messages(QtInfoMsg), QStringList());
    EXPECT_TRUE(tokens().isNull());
}
