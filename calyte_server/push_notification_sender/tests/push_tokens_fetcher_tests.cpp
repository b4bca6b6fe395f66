/*
 * Runs one PushTokensFetcher at a time against a local HTTPS peer and checks its request, the
 * tokens it hands out through done(), its log lines and its lifetime. fetch() sets the service
 * address, starts the fetcher and processes events until the object has deleted itself, so a test
 * looks at a finished run. After a success the fetcher goes at once; after a failure it stays
 * until its time-out and emits no done().
 */
#include "HttpsPeer.h"
#include "LogCapture.h"
#include "PushTestSupport.h"
#include "PushTokensFetcher.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <gtest/gtest.h>

using push_notification_sender_impl::PushTokensFetcher;
using push_test_support::EndpointsScope;
using test_support::HttpsPeer;
using test_support::HttpsPeerAnswer;
using test_support::LogCapture;

namespace {

const QByteArray kApnsToken = "apns-access-token-7f3c";
const QByteArray kFcmToken = "fcm-access-token-91ab";

// One expiry time is a JSON number and the other a string, so a single fetch shows that both forms
// are read.
QByteArray bothTokensBody()
{
    return R"({"tokens":{"apns":{"access_token":")" + kApnsToken
           + R"(","expiration_time":2000000000},"fcm":{"access_token":")" + kFcmToken
           + R"(","expiration_time":"2000000600"}}})";
}

// The quotation marks around the address belong to the logged text. The address is expected
// without the version query that the request carries.
QString unreachableLine(const QString& address)
{
    return "Can't access the pushtoken API at: \"" + address
           + "\". Likely you need to open this address in the firewall. Push notifications for mobile clients "
             "will not work until this issue is resolved.";
}

struct FetchOutcome
{
    int doneCount = 0;
    PushTokens tokens;
    qint64 lifeMillis = 0;
};

class PushTokensFetcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_peer.listen());
        // The fetcher sends the application version as its query, so a fixed value makes the
        // expected query known.
        QCoreApplication::setApplicationVersion(QStringLiteral("3.4.5.6"));
    }

    void TearDown() override
    {
        push_test_support::expectNoSecretsLogged(m_log, push_test_support::secretForms(kApnsToken)
                                                            + push_test_support::secretForms(kFcmToken));
    }

    // Runs one fetcher until it is gone.
    FetchOutcome fetch(const QUrl& serviceUrl, int timeoutMillis)
    {
        // Lives until fetch() returns, so the address holds for the fetcher's whole life.
        const EndpointsScope endpoints(push_test_support::endpointsWithTokenService(serviceUrl));
        m_run = FetchOutcome();
        auto* fetcher = new PushTokensFetcher(&m_owner);
        // Results go into the member and not into a local, so that a test can look at them again
        // after fetch() has returned its copy.
        QObject::connect(fetcher, &PushTokensFetcher::done, [this](const PushTokens& tokens) {
            ++m_run.doneCount;
            m_run.tokens = tokens;
        });
        // Becomes null when the fetcher is destroyed, so the wait below can notice the end without
        // touching a deleted object.
        const QPointer<PushTokensFetcher> alive(fetcher);
        fetcher->setTimeoutMillis(timeoutMillis);
        QElapsedTimer clock;
        clock.start();
        fetcher->startAndDeleteLater();
        // Allows five seconds beyond the time-out; a fetcher that never goes then fails the test
        // instead of blocking it.
        EXPECT_TRUE(test_support::waitFor([&]() { return alive.isNull(); }, timeoutMillis + 5000));
        m_run.lifeMillis = clock.elapsed();
        return m_run;
    }

    LogCapture m_log;
    HttpsPeer m_peer;
    QObject m_owner;
    FetchOutcome m_run;
};

}  // namespace

TEST_F(PushTokensFetcherTest, GetsBothTokensAndGoesAtOnce)
{
    m_peer.setAnswer({200, bothTokensBody(), "application/json", 0});
    const FetchOutcome run = fetch(m_peer.url(), 60000);

    // Half of the 60 s time-out: a fetcher that waited for its timer after a success would fail
    // here.
    EXPECT_LT(run.lifeMillis, 30000);
    ASSERT_EQ(m_peer.requests().size(), 1);
    const auto& request = m_peer.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/pushtoken/api/v1/push_tokens");
    EXPECT_EQ(request.query, "calyte-version=3.4.5.6");
    EXPECT_TRUE(request.body.isEmpty());

    EXPECT_EQ(run.doneCount, 1);
    EXPECT_EQ(run.tokens.apnsPushToken().accessToken(), kApnsToken);
    EXPECT_EQ(run.tokens.apnsPushToken().expiresAt(), QDateTime::fromSecsSinceEpoch(2000000000));
    EXPECT_EQ(run.tokens.fcmPushToken().accessToken(), kFcmToken);
    EXPECT_EQ(run.tokens.fcmPushToken().expiresAt(), QDateTime::fromSecsSinceEpoch(2000000600));
    // The complete log is compared, so an additional line would fail the test too.
    EXPECT_EQ(m_log.messages(), QStringList{"Push tokens received successfully from pushtoken server"});
}

TEST_F(PushTokensFetcherTest, FailuresGiveOneWarningWithoutTheQueryAndNoDone)
{
    // Its certificate is not trusted by the client, so the handshake has to fail before a request
    // is sent.
    HttpsPeer untrusted(test_support::TestCertificates::untrusted());
    ASSERT_TRUE(untrusted.listen());
    const struct
    {
        const char* name;
        HttpsPeer* peer;
        int status;
    } cases[] = {
        {"not found", &m_peer, 404},
        {"server error", &m_peer, 500},
        {"untrusted certificate", &untrusted, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        const qsizetype requestsBefore = m_peer.requests().size();
        // The error replies carry valid tokens, so a fetcher that overlooked the status would emit
        // done() and be noticed. In the certificate case this answer goes unused, as the fetcher
        // is sent to the other peer.
        m_peer.setAnswer({c.status, bothTokensBody(), "application/json", 0});
        const QUrl serviceUrl = c.peer != nullptr ? c.peer->url() : QUrl();
        const FetchOutcome run = fetch(serviceUrl, 400);

        EXPECT_EQ(run.doneCount, 0);
        // Gone by its time-out, not earlier: GreenTimer's tick is 50 ms.
        EXPECT_GE(run.lifeMillis, 350);
        EXPECT_EQ(m_log.messages(), QStringList{unreachableLine(c.peer->url("/pushtoken/api/v1/push_tokens").toString())});
        if (c.peer == &m_peer) {
            EXPECT_EQ(m_peer.requests().size(), requestsBefore + 1);
        } else {
            // The peer may notice the failed handshake later than the client does, hence a wait
            // and not a direct comparison.
            EXPECT_TRUE(test_support::waitFor([&]() { return untrusted.handshakeFailures() == 1; }));
            EXPECT_TRUE(untrusted.requests().isEmpty());
        }
    }
}

// The start said once that the service address is unset; a fetch says nothing more.
TEST_F(PushTokensFetcherTest, WithoutAServiceAddressNothingIsSentOrLogged)
{
    const int connectionsBefore = m_peer.encryptedConnections() + m_peer.handshakeFailures();
    const FetchOutcome run = fetch(QUrl(), 400);
    EXPECT_EQ(run.doneCount, 0);
    EXPECT_TRUE(m_log.messages().isEmpty()) << m_log.messages().join('\n').toStdString();
    // Gives a connection that might be on its way time to reach the peer before the counts are
    // compared.
    test_support::processEventsFor(50);
    EXPECT_EQ(m_peer.encryptedConnections() + m_peer.handshakeFailures(), connectionsBefore);
    EXPECT_TRUE(m_peer.requests().isEmpty());
}

TEST_F(PushTokensFetcherTest, NoAnswerWithinTheTimeoutIsNeverRead)
{
    // With 900 the answer comes after the 300 ms time-out; with -1 the test expects no answer to
    // wait for.
    for (const int delay : {-1, 900}) {
        SCOPED_TRACE(delay);
        m_log.clear();
        m_peer.setAnswer({200, bothTokensBody(), "application/json", delay});
        const int answersBefore = m_peer.answersDue();
        const FetchOutcome run = fetch(m_peer.url(), 300);
        EXPECT_GE(run.lifeMillis, 250);
        EXPECT_EQ(run.doneCount, 0);
        if (delay > 0) {
            // Waits until the late answer is due and then lets events run, so that a reaction to
            // it would be seen below.
            EXPECT_TRUE(test_support::waitFor([&]() { return m_peer.answersDue() > answersBefore; }));
            test_support::processEventsFor(100);
        }
        // Reads the member, because run is a copy made before the late answer.
        EXPECT_EQ(m_run.doneCount, 0);
        EXPECT_EQ(m_log.count(), 0) << m_log.messages().join('\n').toStdString();
    }
}
