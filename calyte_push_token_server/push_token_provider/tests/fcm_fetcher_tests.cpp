/*
 * Runs FcmPushTokenFetcher against a test HTTPS peer and checks the grant it posts, the token or
 * error it reports and the lines it logs. Most tests set the peer's answer first and then call
 * fetch(), which starts a fetcher, waits until that object is gone and returns an Outcome filled
 * from its done signal. The peer keeps the requests it saw, so the tests read the posted body and
 * the signed assertion from there. Teardown searches the captured log for secrets; an access token
 * is among them only if the test put it into m_accessTokens.
 */
#include "FcmPushTokenFetcher.h"
#include "HttpsPeer.h"
#include "LogCapture.h"
#include "TestKeys.h"
#include "TestUtil.h"

#include <QDateTime>
#include <QPointer>
#include <gtest/gtest.h>
#include <openssl/evp.h>

using test_support::HttpsPeer;
using test_support::HttpsPeerAnswer;
using test_support::HttpsPeerRequest;
using test_support::LogCapture;

namespace {

// This is the field as it stands in the raw body, colons already encoded as %3A, because the tests
// compare the body byte for byte.
const QByteArray kGrantType = "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer";
// Six scopes joined by single spaces. The claim is compared as one string, so both the order and
// the space that ends each of the first two pieces matter.
const QString kScope = QStringLiteral(
    "https://www.googleapis.com/auth/cloud-platform https://www.googleapis.com/auth/datastore "
    "https://www.googleapis.com/auth/devstorage.read_write https://www.googleapis.com/auth/firebase "
    "https://www.googleapis.com/auth/identitytoolkit https://www.googleapis.com/auth/userinfo.email");

// What one fetcher reported. A second report would overwrite the token and the error, but
// doneCount would show it. The two times, in whole seconds since the epoch, enclose the run, so
// that times the fetcher chose can be checked against a range.
struct Outcome
{
    int doneCount = 0;
    PushToken token;
    QString error;
    qint64 startSeconds = 0;
    qint64 endSeconds = 0;
};

// The connection has no receiver object and lasts as long as the fetcher, so the outcome must
// outlive the fetcher. Connect before the start, or an early report is missed.
void record(FcmPushTokenFetcher* fetcher, Outcome* outcome)
{
    QObject::connect(fetcher, &FcmPushTokenFetcher::done, [outcome](const PushToken& token, const QString& error) {
        ++outcome->doneCount;
        outcome->token = token;
        outcome->error = error;
    });
}

QByteArray assertionOf(const HttpsPeerRequest& request)
{
    // The prefix is 10 characters long: in "assertion=abc&grant_type=..." the ampersand is at 13,
    // so 3 characters are taken from position 10. An empty assertion and a body without the prefix
    // both give an empty array.
    return request.body.startsWith("assertion=") ? request.body.mid(10, request.body.indexOf('&') - 10)
                                                 : QByteArray();
}

// Every test checks that the captured log holds neither the key, nor an assertion the peer saw,
// nor an access token it handed out.
class FcmFetcherTest : public ::testing::Test
{
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs without a
    // listening peer.
    void SetUp() override { ASSERT_TRUE(m_peer.listen()); }

    void TearDown() override
    {
        // The assertions are taken from the peer's requests at the end, so a test has to register
        // its access tokens but not its assertions.
        QStringList secrets = pemSecrets(rsaTestKey()) + m_accessTokens;
        for (const HttpsPeerRequest& request : m_peer.requests())
            secrets.append(QString::fromLatin1(assertionOf(request)));
        expectNoSecretsLogged(m_log, secrets);
    }

    FirebaseCredentials credentials(const QString& privateKey, const QUrl& tokenUri) const
    {
        // The key id and the e-mail address come back in the checks of the JWT, as its "kid" and
        // its "iss".
        return FirebaseCredentials("project-1", "kid-42", privateKey, "svc@project-1.test", tokenUri.toString());
    }

    FirebaseCredentials credentials() const { return credentials(escapedKey(), m_peer.url("/token")); }

    // The key on one line, each line feed replaced by the two characters backslash and n.
    // PrivateKey refuses this form, as the JWT tests show, so the line feeds must be restored
    // before the key is loaded.
    static QString escapedKey()
    {
        QString key = rsaTestKey().pkcs8Pem;
        key.replace('\n', "\\n");
        return key;
    }

    // Runs one fetcher to its end: its report and its deletion.
    Outcome fetch(const FirebaseCredentials& credentials, int timeoutMillis = 1500)
    {
        Outcome outcome;
        // Made on the heap because it deletes itself. The owner is just a fallback that frees a
        // fetcher which never came to its end.
        auto* fetcher = new FcmPushTokenFetcher(credentials, &m_owner);
        record(fetcher, &outcome);
        // QPointer turns null when the object is destroyed, so the wait below never touches freed
        // memory.
        const QPointer<FcmPushTokenFetcher> alive(fetcher);
        fetcher->setTimeoutMillis(timeoutMillis);
        // Read before the start, as the end is read after the deletion: a clock reading the
        // fetcher takes in between cannot fall outside the two.
        outcome.startSeconds = QDateTime::currentSecsSinceEpoch();
        fetcher->startAndDeleteLater();
        // The limit of 10 seconds is far above the timeouts the tests set, so a fetcher that works
        // ends by itself first.
        EXPECT_TRUE(test_support::waitFor([&]() { return alive.isNull(); }, 10000));
        outcome.endSeconds = QDateTime::currentSecsSinceEpoch();
        return outcome;
    }

    void answerWith(const QByteArray& body, int status = 200)
    {
        m_peer.setAnswer({status, body, "application/json", 0});
    }

    // Declared first, so it is built before the peer and the owner and destroyed after them.
    LogCapture m_log;
    HttpsPeer m_peer;
    QObject m_owner;
    QStringList m_accessTokens;
};

}  // namespace

TEST_F(FcmFetcherTest, PostsASignedJwtBearerGrantAndReadsTheToken)
{
    // Distinct enough that finding it in the log can hardly be chance.
    const QString token = QStringLiteral("ya29.distinct-access-token");
    m_accessTokens.append(token);
    // Service account keys come with real line feeds or, through a one-line setting, with
    // backslash-n; both sign.
    for (const QString& key : {rsaTestKey().pkcs8Pem, escapedKey()}) {
        answerWith(R"({"access_token":")" + token.toLatin1() + R"(","expires_in":3599,"token_type":"Bearer"})");
        // The peer's requests add up over both passes of the loop, so the check is for one more
        // than before.
        const int before = int(m_peer.requests().size());
        const Outcome outcome = fetch(credentials(key, m_peer.url("/token")));

        EXPECT_EQ(outcome.doneCount, 1);
        EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
        EXPECT_FALSE(outcome.token.isNull());
        EXPECT_EQ(outcome.token.accessToken(), token.toLatin1());

        // Fatal, because last() must not be called on an empty list.
        ASSERT_EQ(m_peer.requests().size(), before + 1);
        const HttpsPeerRequest& request = m_peer.requests().last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/token");
        EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
        const QByteArray assertion = assertionOf(request);
        // Rebuilding the whole body from the extracted assertion also proves that no other field
        // was sent.
        EXPECT_EQ(request.body, "assertion=" + assertion + "&" + kGrantType);

        const DecodedToken jwt = decodeToken(QString::fromLatin1(assertion));
        ASSERT_TRUE(jwt.isValid);
        EXPECT_TRUE(verifySignature(rsaTestKey().key, EVP_sha256(), jwt.signingInput(), jwt.signature));
        // The whole object is compared, so an additional header field would fail too.
        EXPECT_EQ(jwt.header, (QJsonObject{{"alg", "RS256"}, {"kid", "kid-42"}, {"typ", "JWT"}}));
        // QJsonObject gives its keys sorted, hence the alphabetical list. It also rules out any
        // further claim.
        EXPECT_EQ(jwt.claims.keys(), (QStringList{"aud", "exp", "iat", "iss", "scope"}));
        // The audience is the very URI the grant is posted to.
        EXPECT_EQ(jwt.claims.value("aud").toString(), m_peer.url("/token").toString());
        EXPECT_EQ(jwt.claims.value("iss").toString(), "svc@project-1.test");
        EXPECT_EQ(jwt.claims.value("scope").toString(), kScope);
        // The lifetime is one hour: issued at 1700000000, the assertion expires at 1700003600.
        const qint64 issuedAt = jwt.claims.value("iat").toInteger();
        EXPECT_EQ(jwt.claims.value("exp").toInteger() - issuedAt, 3600);
        EXPECT_GE(issuedAt, outcome.startSeconds);
        EXPECT_LE(issuedAt, outcome.endSeconds);
    }
}

TEST_F(FcmFetcherTest, TokenEndpointReplies)
{
    const struct
    {
        const char* name;
        int status;
        QByteArray body;
        QByteArray accessToken;  // empty: a null token is expected
        // Empty on a failing row means that just the "JsonReaderErrors[" prefix is checked, as for
        // the body that is not JSON.
        QString error;
    } cases[] = {
        {"one-byte token", 200, R"({"access_token":"x","expires_in":3599})", "x", QString()},
        {"lifetime as a string", 200, R"({"access_token":"x","expires_in":"3599"})", "x", QString()},
        {"no lifetime", 200, R"({"access_token":"x"})", QByteArray(),
         R"(JsonReaderErrors[The "expires_in" is required])"},
        {"blank token", 200, R"({"access_token":"  ","expires_in":3599})", QByteArray(),
         R"(JsonReaderErrors[The "access_token" cannot be blank])"},
        {"not JSON", 200, "<html>", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are for this row alone.
        m_log.clear();
        answerWith(c.body, c.status);
        const Outcome outcome = fetch(credentials());
        EXPECT_EQ(outcome.doneCount, 1);
        if (!c.accessToken.isEmpty()) {
            EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
            EXPECT_EQ(outcome.token.accessToken(), c.accessToken);
            // The lifetime is added to a time within the run. A fetch that starts at 1700000000
            // and ends at 1700000001 must give an expiry from 1700003599 to 1700003600.
            EXPECT_GE(outcome.token.expiresAt(), QDateTime::fromSecsSinceEpoch(outcome.startSeconds + 3599, Qt::UTC));
            EXPECT_LE(outcome.token.expiresAt(), QDateTime::fromSecsSinceEpoch(outcome.endSeconds + 3599, Qt::UTC));
            // QDateTime compares instants whatever their time zone, so the two bounds above would
            // not notice a local time.
            EXPECT_EQ(outcome.token.expiresAt().timeSpec(), Qt::UTC);
            EXPECT_EQ(m_log.count(), 0);
            continue;
        }
        EXPECT_TRUE(outcome.token.isNull());
        EXPECT_TRUE(outcome.error.startsWith("JsonReaderErrors[")) << outcome.error.toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_EQ(outcome.error, c.error);
        }
        // Once where the body is read and once where the result is reported.
        const QStringList critical = m_log.messages(QtCriticalMsg);
        EXPECT_EQ(critical.size(), 2);
        for (const QString& line : critical)
            EXPECT_TRUE(line.contains("JsonReaderErrors[")) << line.toStdString();
    }
}

TEST_F(FcmFetcherTest, HttpErrorsReportTheReplysText)
{
    // A key that does not load still sends the grant, with an empty assertion, which the
    // endpoint refuses.
    m_peer.setResponder([](const HttpsPeerRequest& request) {
        // One responder serves both fetches: 400 shows that the assertion was empty, 500 that the
        // key was loaded and something was signed.
        return assertionOf(request).isEmpty() ? HttpsPeerAnswer{400, R"({"error":"invalid_grant"})", "application/json", 0}
                                              : HttpsPeerAnswer{500, "{}", "application/json", 0};
    });
    const Outcome refused = fetch(credentials("not a key", m_peer.url("/token")));
    EXPECT_EQ(refused.doneCount, 1);
    EXPECT_TRUE(refused.token.isNull());
    ASSERT_EQ(m_peer.requests().size(), 1);
    EXPECT_EQ(m_peer.requests().first().body, "assertion=&" + kGrantType);
    // The report is Qt's own error text, which names the URL and says "server replied". The body
    // of the reply must not find its way into it, as the check for "invalid_grant" shows.
    EXPECT_TRUE(refused.error.contains(m_peer.url("/token").toString())) << refused.error.toStdString();
    EXPECT_TRUE(refused.error.contains("server replied")) << refused.error.toStdString();
    EXPECT_FALSE(refused.error.contains("invalid_grant"));
    EXPECT_TRUE(m_log.contains(QtCriticalMsg, "PEM_read_bio_PrivateKey failed."));

    const Outcome failed = fetch(credentials());
    EXPECT_EQ(failed.doneCount, 1);
    EXPECT_TRUE(failed.token.isNull());
    EXPECT_TRUE(failed.error.contains("server replied")) << failed.error.toStdString();
}

TEST_F(FcmFetcherTest, TimeoutReportsOnceAndALateReplyIsDropped)
{
    // With a fetcher timeout of 400 ms, the first delay brings the answer about 800 ms too late.
    // In the pass with -1 no answer is awaited.
    for (const int delay : {1200, -1}) {
        SCOPED_TRACE(delay);
        m_log.clear();
        m_peer.setAnswer({200, R"({"access_token":"late-token-value","expires_in":3599})", "application/json", delay});
        m_accessTokens.append("late-token-value");
        const qsizetype requestsBefore = m_peer.requests().size();
        const int answersBefore = m_peer.answersDue();
        const Outcome outcome = fetch(credentials(), 400);
        EXPECT_EQ(outcome.doneCount, 1);
        EXPECT_EQ(outcome.error, "Timeout");
        EXPECT_TRUE(outcome.token.isNull());
        // Exactly one critical line. The inner quotes are those QDebug puts around a QString.
        EXPECT_EQ(m_log.messages(QtCriticalMsg), QStringList{"\"Timeout\""});
        // On a loaded machine the request may not even have reached the peer in time.
        if (delay > 0 && m_peer.requests().size() > requestsBefore) {
            // Wait for the late answer and then handle events a little longer, so that its effects
            // fall into this pass and not after the next one has cleared the log.
            EXPECT_TRUE(test_support::waitFor([&]() { return m_peer.answersDue() > answersBefore; }));
            test_support::processEventsFor(100);
        }
        EXPECT_EQ(outcome.doneCount, 1);
    }
}

TEST_F(FcmFetcherTest, UntrustedEndpointFailsBeforeAnyRequest)
{
    HttpsPeer untrusted(test_support::TestCertificates::untrusted());
    ASSERT_TRUE(untrusted.listen());
    const Outcome outcome = fetch(credentials(escapedKey(), untrusted.url("/token")));
    EXPECT_EQ(outcome.doneCount, 1);
    EXPECT_TRUE(outcome.token.isNull());
    EXPECT_TRUE(outcome.error.startsWith("SSL handshake failed")) << outcome.error.toStdString();
    // The peer notices the failed handshake on its own side, which may be after the fetcher has
    // reported it.
    EXPECT_TRUE(test_support::waitFor([&]() { return untrusted.handshakeFailures() == 1; }));
    EXPECT_TRUE(untrusted.requests().isEmpty());
}

TEST_F(FcmFetcherTest, PlainHttpTokenUriSendsNothing)
{
    QUrl plain = m_peer.url("/token");
    // Only the scheme changes. The port is still the peer's, so a connection made in spite of the
    // check would reach a listening TLS server and show up there.
    plain.setScheme("http");
    const Outcome outcome = fetch(credentials(escapedKey(), plain));
    EXPECT_EQ(outcome.doneCount, 1);
    EXPECT_TRUE(outcome.token.isNull());
    EXPECT_EQ(outcome.error, "The token URI is not an https URL: " + plain.toString());
    // Gives a stray connection the time to arrive before its absence is checked.
    test_support::processEventsFor(100);
    EXPECT_EQ(m_peer.handshakeFailures(), 0);
    EXPECT_TRUE(m_peer.requests().isEmpty());
}

TEST_F(FcmFetcherTest, ReplyHandlerCalledWithoutAReplyReportsSo)
{
    auto* fetcher = new FcmPushTokenFetcher(credentials(), &m_owner);
    Outcome outcome;
    record(fetcher, &outcome);
    const QPointer<FcmPushTokenFetcher> alive(fetcher);
    // Called by name and not through a signal, the slot has no sending reply to work on. The
    // fetcher was never started, yet it must report the error once and delete itself.
    ASSERT_TRUE(QMetaObject::invokeMethod(fetcher, "onNetworkReplyFinished"));
    EXPECT_TRUE(test_support::waitFor([&]() { return alive.isNull(); }));
    EXPECT_EQ(outcome.doneCount, 1);
    EXPECT_TRUE(outcome.token.isNull());
    EXPECT_EQ(outcome.error, "QNetworkReply expected");
    EXPECT_EQ(m_log.messages(QtCriticalMsg), QStringList{"\"QNetworkReply expected\""});
}
