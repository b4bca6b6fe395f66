#pragma once

#include "EngineTestSupport.h"
#include "HttpsPeer.h"
#include "LogCapture.h"
#include "PushDeliveryContext.h"
#include "PushServiceEndpoints.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class Engine;
class PushNotificationSender;

namespace push_notification_sender_impl {
class PushTokenManager;
}  // namespace push_notification_sender_impl

namespace push_test_support {

// Sets the process-wide endpoints for one test and puts the previous ones back.
class EndpointsScope
{
public:
    explicit EndpointsScope(const PushServiceEndpoints& endpoints);
    ~EndpointsScope();
    EndpointsScope(const EndpointsScope&) = delete;
    EndpointsScope& operator=(const EndpointsScope&) = delete;

private:
    PushServiceEndpoints m_previous;
};

// The defaults with the push-token service at the given base address.
PushServiceEndpoints endpointsWithTokenService(const QUrl& baseUrl);

// A token or key in every form a log line could show it: as text, in hex and in Base64.
QStringList secretForms(const QByteArray& secret);
// Fails the test for every secret that some captured message contains.
void expectNoSecretsLogged(const test_support::LogCapture& log, const QStringList& secrets);

// AES-256-CTR as the mobile clients decipher it: the first 16 bytes are the IV.
QByteArray decipher(const QByteArray& enciphered, const QByteArray& key);
// A service account key (PEM) for the custom Android options, made once.
const QString& serviceAccountKey();

// The real push sender, whose text-message queue ticks every tickMillis and reads the time from
// currentUtcMillis.
PushNotificationSender* createSenderWithQueueClock(Engine* engine, QObject* parent, int tickMillis,
                                                   const std::function<qint64()>& currentUtcMillis);

// An engine and one HTTPS peer that is the push-token service, Apple's production host, the FCM
// API and the custom Android project's token endpoint, with a second peer as Apple's development
// host. Both platforms are on, the tokens are the peer's.
class PushPeerTest : public engine_test::EngineTest
{
public:
    static const QByteArray kApnsAccessToken;
    static const QByteArray kFcmAccessToken;
    static const QByteArray kOauthAccessToken;
    static const QByteArray kKey;
    static const QByteArray kServerId;
    static const QString kTopic;
    static const QString kDefaultProjectId;
    static const QString kTokenServicePath;
    static const QString kOauthPath;

protected:
    void SetUp() override;
    void TearDown() override;

    PushServiceEndpoints endpoints() const;
    void setEndpoints(const PushServiceEndpoints& endpoints);
    // Custom Android options with the peer as token endpoint.
    void setOptions(bool android, bool iOS, bool customAndroid = false,
                    const QString& customProjectId = QStringLiteral("own-project"));

    // A token manager of the engine, once it holds the tokens the options want.
    std::unique_ptr<push_notification_sender_impl::PushTokenManager> startTokenManager();
    bool waitForTokens(const push_notification_sender_impl::PushTokenManager& manager) const;

    PushDeliveryContext context(const ClientType& clientType, bool isProduction = true,
                                const QByteArray& key = kKey) const;
    static PushDeliveryContext withTokens(const PushDeliveryContext& context, const QString& deviceToken,
                                          const QString& voIpDeviceToken);

    // The push requests of both peers, in arrival order per peer (production host first).
    QList<test_support::HttpsPeerRequest> pushRequests() const;
    int pushCount() const { return int(pushRequests().size()); }
    bool waitForPushCount(int count) const;

    static QJsonObject bodyOf(const test_support::HttpsPeerRequest& request);
    // The keys beside "aps" of an APNs request, the data map of an FCM one.
    static QJsonObject pushData(const test_support::HttpsPeerRequest& request);
    // The enciphered field of a request body, deciphered with the key.
    static QJsonObject deciphered(const QJsonObject& json, const QString& field, const QByteArray& key = kKey);

    test_support::LogCapture m_log;
    test_support::HttpsPeer m_peer;
    test_support::HttpsPeer m_developmentPeer;
    std::unique_ptr<EndpointsScope> m_endpoints;
};

}  // namespace push_test_support
