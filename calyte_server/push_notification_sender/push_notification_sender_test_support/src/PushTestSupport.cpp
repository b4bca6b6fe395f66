/*
 * Shared support for push notification tests: local HTTPS peers stand in for the token, OAuth and
 * push services, and the current endpoints are pointed at them for the length of a test. SetUp()
 * starts the peers, installs canned answers and then switches endpoints and options. A test next
 * obtains tokens, sends pushes and reads the recorded requests back through the helpers, which
 * unwrap and decipher the payloads. TearDown() searches the captured log for secrets and restores
 * the endpoints.
 */
#include "PushTestSupport.h"

#include "Engine.h"
#include "PushNotificationSenderImpl.h"
#include "PushTokenManager.h"
#include "TestUtil.h"

#include <QDateTime>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

using test_support::HttpsPeerAnswer;
using test_support::HttpsPeerRequest;

namespace push_test_support {

// The endpoints are process-wide, so the old ones are saved in the initialiser list, before the
// body replaces them. Nested scopes must end in reverse order for the first values to come back.
EndpointsScope::EndpointsScope(const PushServiceEndpoints& endpoints)
    : m_previous(PushServiceEndpoints::current())
{
    PushServiceEndpoints::setCurrent(endpoints);
}

EndpointsScope::~EndpointsScope()
{
    PushServiceEndpoints::setCurrent(m_previous);
}

PushServiceEndpoints endpointsWithTokenService(const QUrl& baseUrl)
{
    PushServiceEndpoints endpoints;
    endpoints.setPushTokenServiceUrl(baseUrl);
    return endpoints;
}

// Lists the spellings in which a secret could slip into a log. For "abc" these are "abc", "616263"
// and "YWJj".
QStringList secretForms(const QByteArray& secret)
{
    return {QString::fromLatin1(secret), QString::fromLatin1(secret.toHex()), QString::fromLatin1(secret.toBase64())};
}

void expectNoSecretsLogged(const test_support::LogCapture& log, const QStringList& secrets)
{
    for (const QString& secret : secrets) {
        // An empty string is contained in every text, so searching for one would report a leak
        // that is not there.
        if (!secret.isEmpty()) {
            EXPECT_FALSE(log.contains(secret)) << "logged: " << secret.toStdString();
        }
    }
}

// Expects a 16-byte initial counter block followed by the AES-256-CTR cipher text. CTR adds no
// padding, so 40 bytes in give 24 bytes out. It also carries no integrity check: a wrong key
// yields garbage of the same length, not an empty array.
QByteArray decipher(const QByteArray& enciphered, const QByteArray& key)
{
    if (enciphered.size() < 16 || key.size() != 32)
        return QByteArray();
    const QByteArray iv = enciphered.left(16);
    const QByteArray cipherText = enciphered.mid(16);
    QByteArray plainText(cipherText.size(), '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    int finalLength = 0;
    const bool ok =
        EVP_DecryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(iv.constData()))
            == 1
        && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plainText.data()), &length,
                             reinterpret_cast<const unsigned char*>(cipherText.constData()), int(cipherText.size()))
               == 1
        && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plainText.data()) + length, &finalLength) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? plainText.left(length + finalLength) : QByteArray();
}

// Generating an RSA key is slow, so it happens once per process, on the first call, and later
// calls share the same PEM text.
const QString& serviceAccountKey()
{
    static const QString pem = []() {
        EVP_PKEY* key = EVP_RSA_gen(2048);
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        char* data = nullptr;
        // data points into the BIO's own buffer, so the text must be copied before BIO_free().
        const long size = BIO_get_mem_data(bio, &data);
        const QString text = QString::fromLatin1(data, int(size));
        BIO_free(bio);
        EVP_PKEY_free(key);
        return text;
    }();
    return pem;
}

// Lets a test drive the text message queue with its own clock and a short tick instead of waiting
// for real time to pass.
PushNotificationSender* createSenderWithQueueClock(Engine* engine, QObject* parent, int tickMillis,
                                                   const std::function<qint64()>& currentUtcMillis)
{
    push_notification_sender_impl::TextMessagePushQueueTiming timing;
    timing.tickMillis = tickMillis;
    timing.currentUtcMillis = currentUtcMillis;
    return new push_notification_sender_impl::PushNotificationSenderImpl(engine, parent, timing);
}

// The three access tokens differ so that a test can tell which service a token came from.
const QByteArray PushPeerTest::kApnsAccessToken = "apns-access-token-7e1d";
const QByteArray PushPeerTest::kFcmAccessToken = "fcm-access-token-2b9c";
const QByteArray PushPeerTest::kOauthAccessToken = "oauth-access-token-91fa";
// Exactly 32 bytes, the key length decipher() insists on.
const QByteArray PushPeerTest::kKey = QByteArray("0123456789abcdef0123456789ABCDEF");
const QByteArray PushPeerTest::kServerId = QByteArray::fromHex("0a0bc0ffee");
const QString PushPeerTest::kTopic = QStringLiteral("org.calyte.mobile");
const QString PushPeerTest::kDefaultProjectId = QStringLiteral("calyte-default");
const QString PushPeerTest::kTokenServicePath = QStringLiteral("/pushtoken/api/v1/push_tokens");
const QString PushPeerTest::kOauthPath = QStringLiteral("/oauth/token");

void PushPeerTest::SetUp()
{
    engine_test::EngineTest::SetUp();
    ASSERT_TRUE(m_peer.listen());
    ASSERT_TRUE(m_developmentPeer.listen());
    // Both token paths are answered on the same peer as the pushes; any other path counts as a
    // push and gets an empty JSON object with status 200. The expiry is worked out per request, so
    // a token is always handed out with an hour left.
    m_peer.setResponder([](const HttpsPeerRequest& request) {
        const qint64 expiry = QDateTime::currentSecsSinceEpoch() + 3600;
        if (request.path == kTokenServicePath.toLatin1()) {
            return HttpsPeerAnswer{200,
                                   R"({"tokens":{"apns":{"access_token":")" + kApnsAccessToken
                                       + R"(","expiration_time":)" + QByteArray::number(expiry)
                                       + R"(},"fcm":{"access_token":")" + kFcmAccessToken
                                       + R"(","expiration_time":)" + QByteArray::number(expiry) + "}}}",
                                   "application/json", 0};
        }
        if (request.path == kOauthPath.toLatin1())
            return HttpsPeerAnswer{200, R"({"access_token":")" + kOauthAccessToken + R"(","expires_in":3599})",
                                   "application/json", 0};
        return HttpsPeerAnswer{200, "{}", "application/json", 0};
    });
    // endpoints() takes its URLs from the peers, so this comes after both have started listening.
    m_endpoints = std::make_unique<EndpointsScope>(endpoints());
    engine()->serverPropertyEngine()->setServerId(kServerId);
    setOptions(true, true);
}

// Runs the leak check after every test. The keys and access tokens are searched for in all their
// forms, the device tokens only as plain text; those literals must stay the same as the ones in
// context().
void PushPeerTest::TearDown()
{
    QStringList secrets;
    for (const QByteArray& secret : {kApnsAccessToken, kFcmAccessToken, kOauthAccessToken, kKey})
        secrets += secretForms(secret);
    secrets += QStringList{QStringLiteral("ios-device-token-c3"), QStringLiteral("ios-voip-token-d4"),
                           QStringLiteral("android-registration-token-e5")};
    expectNoSecretsLogged(m_log, secrets);
    m_endpoints.reset();
    engine_test::EngineTest::TearDown();
}

// Production APNs and FCM share one peer while development APNs has its own, so the receiving peer
// shows which APNs environment was chosen.
PushServiceEndpoints PushPeerTest::endpoints() const
{
    PushServiceEndpoints endpoints;
    endpoints.setPushTokenServiceUrl(m_peer.url());
    endpoints.setApnsProductionUrl(m_peer.url());
    endpoints.setApnsDevelopmentUrl(m_developmentPeer.url());
    endpoints.setApnsTopic(kTopic);
    endpoints.setFcmUrl(m_peer.url());
    endpoints.setFcmDefaultProjectId(kDefaultProjectId);
    return endpoints;
}

// Opens no new scope: the one made in SetUp() still restores the endpoints from before the test.
void PushPeerTest::setEndpoints(const PushServiceEndpoints& endpoints)
{
    PushServiceEndpoints::setCurrent(endpoints);
}

// The custom Android data is filled in on every call, and customAndroid decides whether it is
// used. Its token address leads to the peer's OAuth path.
void PushPeerTest::setOptions(bool android, bool iOS, bool customAndroid, const QString& customProjectId)
{
    const CustomPushOptionsForAndroid custom(customProjectId, "app-id", "api-key", "kid-1", serviceAccountKey(),
                                             "svc@own-project.test", m_peer.url(kOauthPath).toString());
    engine()->serverPropertyEngine()->setServerPushNotificationOptions(
        ServerPushNotificationOptions(android, iOS, customAndroid, false, custom, CustomPushOptionsForIOS()));
}

std::unique_ptr<push_notification_sender_impl::PushTokenManager> PushPeerTest::startTokenManager()
{
    auto manager = std::make_unique<push_notification_sender_impl::PushTokenManager>(engine(), nullptr);
    EXPECT_TRUE(waitForTokens(*manager));
    return manager;
}

// A disabled platform counts as ready, so with both off there is nothing to wait for. With custom
// Android options the FCM slot must hold the OAuth token instead of the token service's one.
bool PushPeerTest::waitForTokens(const push_notification_sender_impl::PushTokenManager& manager) const
{
    const ServerPushNotificationOptions options = engine()->serverPropertyEngine()->serverPushNotificationOptions();
    const QByteArray fcm = options.isUseCustomPushOptionsForAndroid() ? kOauthAccessToken : kFcmAccessToken;
    return test_support::waitFor([&]() {
        return (!options.isPushNotificationsEnabledForIOS()
                || manager.pushTokens().apnsPushToken().accessToken() == kApnsAccessToken)
               && (!options.isPushNotificationsEnabledForAndroid()
                   || manager.pushTokens().fcmPushToken().accessToken() == fcm);
    });
}

PushDeliveryContext PushPeerTest::context(const ClientType& clientType, bool isProduction, const QByteArray& key) const
{
    // Android has a single registration token, which fills both the device and the VoIP place.
    if (clientType == ClientType::Android) {
        const QString token = QStringLiteral("android-registration-token-e5");
        return PushDeliveryContext(kServerId, 21, clientType, token, token, isProduction, key);
    }
    return PushDeliveryContext(kServerId, 21, clientType, QStringLiteral("ios-device-token-c3"),
                               QStringLiteral("ios-voip-token-d4"), isProduction, key);
}

PushDeliveryContext PushPeerTest::withTokens(const PushDeliveryContext& context, const QString& deviceToken,
                                             const QString& voIpDeviceToken)
{
    return PushDeliveryContext(context.serverId(), context.userId(), context.clientType(), deviceToken,
                               voIpDeviceToken, context.isClientSignedByProductionCertificate(),
                               context.pushNotificationEncryptionKey());
}

// Drops the token requests, leaving the pushes. Those of the development peer come last whatever
// their time of arrival, so the order says nothing across the two peers.
QList<HttpsPeerRequest> PushPeerTest::pushRequests() const
{
    QList<HttpsPeerRequest> requests;
    for (const HttpsPeerRequest& request : m_peer.requests()) {
        if (request.path != kTokenServicePath.toLatin1() && request.path != kOauthPath.toLatin1())
            requests.append(request);
    }
    return requests + m_developmentPeer.requests();
}

// Waits for at least count pushes, then demands exactly that many: with count 2, a third push
// already received gives false. One arriving after the return goes unnoticed.
bool PushPeerTest::waitForPushCount(int count) const
{
    return test_support::waitFor([&]() { return pushCount() >= count; }, 10000) && pushCount() == count;
}

QJsonObject PushPeerTest::bodyOf(const HttpsPeerRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// FCM nests the data under message.data, whereas APNs puts custom fields beside aps. Both come out
// as the same flat object, so tests can compare them alike.
QJsonObject PushPeerTest::pushData(const HttpsPeerRequest& request)
{
    QJsonObject json = bodyOf(request);
    if (json.contains(QStringLiteral("message")))
        return json.value(QStringLiteral("message")).toObject().value(QStringLiteral("data")).toObject();
    json.remove(QStringLiteral("aps"));
    return json;
}

// A missing field decodes to no bytes, which decipher() turns into an empty array, so the result
// is an empty object rather than a crash.
QJsonObject PushPeerTest::deciphered(const QJsonObject& json, const QString& field, const QByteArray& key)
{
    const QByteArray enciphered = QByteArray::fromBase64(json.value(field).toString().toLatin1());
    return QJsonDocument::fromJson(decipher(enciphered, key)).object();
}

}  // namespace push_test_support
