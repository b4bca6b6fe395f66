/*
 * Sends each kind of push payload through the APNs client, the FCM client and the router in front
 * of them, and inspects the HTTP requests that reach the test peers. A test builds a delivery
 * context for a platform, sends, waits until the push count rises, and then compares headers,
 * clear data and the deciphered field with what the payload itself yields. The clients take their
 * access tokens from a token manager in the fixture, so after a change of options a test waits for
 * tokens again before it sends. Refused sends are shown by their log lines and by a marker push
 * that follows them.
 */
#include "ApnsClient.h"
#include "FcmClient.h"
#include "PushNotificationClient.h"
#include "PushPayload.h"
#include "PushTestSupport.h"
#include "PushTokenManager.h"
#include "TestUtil.h"

#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using push_notification_sender_impl::ApnsClient;
using push_notification_sender_impl::FcmClient;
using push_notification_sender_impl::PushNotificationClient;
using push_notification_sender_impl::PushTokenManager;
using push_test_support::PushPeerTest;
using test_support::HttpsPeerRequest;

namespace {

const QByteArray kServerId = PushPeerTest::kServerId;

TestPushPayload testPayload(qint64 recipient = 21)
{
    return TestPushPayload(kServerId, recipient, "Test", "Test Push Notification");
}
TextMessagePushPayload textPayload()
{
    return TextMessagePushPayload(kServerId, 21, "Ann", "Lunch at noon?", 3, 1001);
}
NudgePushPayload nudgePayload()
{
    return NudgePushPayload(kServerId, 21, "Ann", "Ann is nudging you", 3, 8);
}
// The caller id 8 comes before the room id 3 in this constructor, as callData() shows. The name is
// a parameter because a caller without one gives different enciphered data on Android.
VoIpPushPayload callPayload(const QString& callerName = QStringLiteral("Ann"))
{
    return VoIpPushPayload(kServerId, 21, callerName, 8, 3);
}

// Works on its own copy, so the caller's object keeps its keys. Removing an absent key does
// nothing, which lets a test name "aps" or the enciphered field even for a push that has none.
QJsonObject without(QJsonObject json, const QStringList& keys)
{
    for (const QString& key : keys)
        json.remove(key);
    return json;
}

// What a call push enciphers: the ids, without the kind.
QJsonObject callData()
{
    // The ids are the numbers given in callPayload(), written as strings, and the server id is in
    // hex. The caller's name is left out, so a test that expects it has to add it.
    return QJsonObject{{"serverId", QString::fromLatin1(kServerId.toHex())},
                       {"callerUserId", "8"},
                       {"calleeUserId", "21"},
                       {"roomId", "3"}};
}

class PushClientsTest : public PushPeerTest
{
protected:
    void SetUp() override
    {
        PushPeerTest::SetUp();
        m_manager = startTokenManager();
    }

    void TearDown() override
    {
        // The manager goes before the base fixture is torn down, the reverse of SetUp(), so it
        // does not outlive what the base provides.
        m_manager.reset();
        PushPeerTest::TearDown();
    }

    std::unique_ptr<PushTokenManager> m_manager;
};

}  // namespace

TEST_F(PushClientsTest, ApnsRequestOfEachKindOverHttp2)
{
    ApnsClient client(m_manager.get(), nullptr);
    const struct
    {
        const char* name;
        // The payload is built when the case runs, and the context is passed in then, so one loop
        // can drive payloads of different types.
        std::function<void(const PushDeliveryContext&)> send;
        // Chooses the peer: a false value must land at the development peer and a true one must
        // not.
        bool isProduction;
        QByteArray key;
        QByteArray pushType;
        QString body;
        QString sound;
        // What must remain of the body once "aps" and the enciphered field are taken out. It is
        // the same with and without a key.
        QJsonObject clear;
        // The full JSON of an alert push, the call data of a call push.
        QJsonObject enciphered;
    } cases[] = {
        {"test", [&](const auto& c) { client.send(testPayload(), c); }, true, PushPeerTest::kKey, "alert",
         TestPushPayload::defaultBody(), "default", testPayload().nonsensitiveDataToJson(), testPayload().toJson()},
        {"text message", [&](const auto& c) { client.send(textPayload(), c); }, false, PushPeerTest::kKey, "alert",
         TextMessagePushPayload::defaultBody(), "default", textPayload().nonsensitiveDataToJson(),
         textPayload().toJson()},
        {"text message without key", [&](const auto& c) { client.send(textPayload(), c); }, true, QByteArray(),
         "alert", TextMessagePushPayload::defaultBody(), "default", textPayload().nonsensitiveDataToJson(), {}},
        {"nudge", [&](const auto& c) { client.send(nudgePayload(), c); }, true, PushPeerTest::kKey, "alert",
         NudgePushPayload::defaultBody(), "nudge.wav", nudgePayload().nonsensitiveDataToJson(),
         nudgePayload().toJson()},
        {"call", [&](const auto& c) { client.send(callPayload(), c); }, false, PushPeerTest::kKey, "voip", QString(),
         QString(), callPayload().nonsensitiveDataToJson(), callData()},
        {"call without key", [&](const auto& c) { client.send(callPayload(), c); }, true, QByteArray(), "voip",
         QString(), QString(), callPayload().nonsensitiveDataToJson(), {}},
    };
    // Equal ids would collapse in the set, so its final size matches the number of cases only if
    // each push had an id of its own.
    QSet<QByteArray> apnsIds;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both counts are taken before the send, because the peers keep the requests of earlier
        // cases.
        const int before = pushCount();
        const qsizetype developmentBefore = m_developmentPeer.requests().size();
        c.send(context(ClientType::iOS, c.isProduction, c.key));
        ASSERT_TRUE(waitForPushCount(before + 1));
        EXPECT_EQ(m_developmentPeer.requests().size() - developmentBefore, c.isProduction ? 0 : 1);

        const bool isCall = c.pushType == "voip";
        // The difference is the number of production pushes already made, which is the index of
        // the new one, as production requests are listed first. In the third case two pushes went
        // before, one of them to the development peer, so the index is 2 - 1 = 1.
        const HttpsPeerRequest request = c.isProduction ? pushRequests().at(before - int(developmentBefore))
                                                        : m_developmentPeer.requests().last();
        EXPECT_EQ(request.protocol, "h2");
        EXPECT_EQ(request.method, "POST");
        // A call goes to the VoIP token and the other kinds go to the ordinary device token; the
        // topic below changes with it through its ".voip" suffix.
        EXPECT_EQ(request.path, isCall ? "/3/device/ios-voip-token-d4" : "/3/device/ios-device-token-c3");
        EXPECT_EQ(request.header("content-type"), "application/json");
        EXPECT_EQ(request.header("authorization"), "bearer " + PushPeerTest::kApnsAccessToken);
        const QByteArray apnsId = request.header("apns-id");
        // A lowercase UUID without braces; the pattern is anchored at both ends, so extra
        // characters fail it.
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                        .match(QString::fromLatin1(apnsId))
                        .hasMatch())
            << apnsId.toStdString();
        apnsIds.insert(apnsId);
        EXPECT_EQ(request.header("apns-push-type"), c.pushType);
        EXPECT_EQ(request.header("apns-expiration"), "0");
        EXPECT_EQ(request.header("apns-priority"), "10");
        EXPECT_EQ(request.header("apns-topic"), (kTopic + (isCall ? ".voip" : "")).toLatin1());

        const QJsonObject body = bodyOf(request);
        const QString field = isCall ? "calyte.call" : "calyte.message";
        // Without a key the push still goes out, but the enciphered field is left out altogether
        // rather than sent empty or in clear.
        EXPECT_EQ(body.contains(field), !c.key.isEmpty());
        if (!c.key.isEmpty()) {
            EXPECT_EQ(deciphered(body, field), c.enciphered);
        }
        // An exact comparison, so a sensitive value that slipped into the clear part of the body
        // would fail here as an unexpected key.
        EXPECT_EQ(without(body, {"aps", field}), c.clear);
        if (isCall) {
            EXPECT_FALSE(body.contains("aps"));
        } else {
            // The visible alert has the fixed title "Calyte" and the default body of its kind, not
            // the sender's name from the payload. The whole object is compared, so an additional
            // entry in it fails too.
            const QJsonObject aps{{"alert", QJsonObject{{"title", "Calyte"}, {"body", c.body}}},
                                  {"sound", c.sound},
                                  {"mutable-content", 1}};
            EXPECT_EQ(body.value("aps").toObject(), aps);
        }
    }
    EXPECT_EQ(apnsIds.size(), int(std::size(cases)));
}

TEST_F(PushClientsTest, ApnsDeviceTokenIsOnePathSegment)
{
    ApnsClient client(m_manager.get(), nullptr);
    const QString hexToken = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    // Holds characters that would end a path segment, start a query or start a fragment if they
    // were put into the address unescaped.
    const QString oddToken = QStringLiteral("a/../b?c=1#d e");
    client.send(testPayload(), withTokens(context(ClientType::iOS), hexToken, QString()));
    client.send(testPayload(), withTokens(context(ClientType::iOS), oddToken, QString()));
    ASSERT_TRUE(waitForPushCount(2));
    // A set, because the two requests may arrive in either order.
    QSet<QByteArray> paths;
    for (const HttpsPeerRequest& request : pushRequests()) {
        paths.insert(request.path);
        EXPECT_TRUE(request.query.isEmpty());
    }
    // In the odd token "/" becomes %2F, "?" %3F, "=" %3D, "#" %23 and the space %20, while the
    // dots stay. The encoded slashes keep ".." from acting as a step up in the path. The hex token
    // passes through unchanged.
    EXPECT_EQ(paths, (QSet<QByteArray>{"/3/device/" + hexToken.toLatin1(), "/3/device/a%2F..%2Fb%3Fc%3D1%23d%20e"}));
}

TEST_F(PushClientsTest, FcmDataMessageOfEachKind)
{
    FcmClient client(m_manager.get(), nullptr);
    // Takes the object by value and returns the changed copy. The channel id is expected inside
    // the enciphered JSON as well as beside it in the clear data.
    const auto withChannel = [](QJsonObject json, const QString& channelId) {
        json.insert("channel_id", channelId);
        return json;
    };
    // On Android the enciphered call data also carries the caller's name, which the APNs call data
    // does not. The case with an empty name expects plain callData(), so the key must be absent
    // and not merely empty.
    QJsonObject namedCallData = callData();
    namedCallData.insert("callerUserName", "Ann");
    const struct
    {
        const char* name;
        std::function<void(const PushDeliveryContext&)> send;
        QByteArray key;
        // Empty for a call.
        QString channelId;
        // Compared only when the case has a channel id; a call must have no sound entry at all.
        QString sound;
        QJsonObject clear;
        QJsonObject enciphered;
    } cases[] = {
        {"test", [&](const auto& c) { client.send(testPayload(), c); }, PushPeerTest::kKey, "default", "default",
         testPayload().nonsensitiveDataToJson(), withChannel(testPayload().toJson(), "default")},
        {"text message", [&](const auto& c) { client.send(textPayload(), c); }, PushPeerTest::kKey, "default",
         "default", textPayload().nonsensitiveDataToJson(), withChannel(textPayload().toJson(), "default")},
        {"text message without key", [&](const auto& c) { client.send(textPayload(), c); }, QByteArray(), "default",
         "default", textPayload().nonsensitiveDataToJson(), {}},
        {"nudge", [&](const auto& c) { client.send(nudgePayload(), c); }, PushPeerTest::kKey, "nudge", "nudge.wav",
         nudgePayload().nonsensitiveDataToJson(), withChannel(nudgePayload().toJson(), "nudge")},
        {"call", [&](const auto& c) { client.send(callPayload(), c); }, PushPeerTest::kKey, QString(), QString(),
         callPayload().nonsensitiveDataToJson(), namedCallData},
        {"call from a nameless caller", [&](const auto& c) { client.send(callPayload(QString()), c); },
         PushPeerTest::kKey, QString(), QString(), callPayload().nonsensitiveDataToJson(), callData()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = pushCount();
        c.send(context(ClientType::Android, true, c.key));
        ASSERT_TRUE(waitForPushCount(before + 1));
        const HttpsPeerRequest request = pushRequests().last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/v1/projects/" + kDefaultProjectId.toLatin1() + "/messages:send");
        EXPECT_EQ(request.header("authorization"), "Bearer " + PushPeerTest::kFcmAccessToken);
        EXPECT_EQ(request.header("content-type"), "application/json; UTF-8");

        const QJsonObject message = bodyOf(request).value("message").toObject();
        // QJsonObject returns its keys sorted, so this fixed list also proves that there is no
        // further key, such as a notification block.
        EXPECT_EQ(message.keys(), (QStringList{"android", "data", "token"}));
        EXPECT_EQ(message.value("token").toString(), "android-registration-token-e5");
        EXPECT_EQ(message.value("android").toObject(), (QJsonObject{{"priority", "high"}}));
        const QJsonObject data = message.value("data").toObject();
        // Numbers and nested objects are refused here: every value in the data map has to be a
        // string, ids included.
        for (auto it = data.begin(); it != data.end(); ++it)
            EXPECT_TRUE(it.value().isString()) << it.key().toStdString();
        const bool isCall = c.channelId.isEmpty();
        const QString field = isCall ? "calyte.call" : "calyte.message";
        EXPECT_EQ(data.contains(field), !c.key.isEmpty());
        if (!c.key.isEmpty()) {
            EXPECT_EQ(deciphered(data, field), c.enciphered);
        }
        EXPECT_EQ(data.contains("channel_id"), !isCall);
        EXPECT_EQ(data.contains("sound"), !isCall);
        if (!isCall) {
            EXPECT_EQ(data.value("channel_id").toString(), c.channelId);
            EXPECT_EQ(data.value("sound").toString(), c.sound);
        }
        // The channel and sound were checked above, so they are removed together with the
        // enciphered field before the rest is compared exactly.
        EXPECT_EQ(without(data, {"channel_id", "sound", field}), c.clear);
    }
}

TEST_F(PushClientsTest, FcmProjectFollowsTheCustomAndroidOptionsOfTheMoment)
{
    FcmClient client(m_manager.get(), nullptr);
    // Gives the path of the push it has just sent. On a timeout it returns an empty path, so the
    // caller's comparison fails instead of reading the path of an older request.
    const auto pushAndPath = [&]() -> QByteArray {
        const int before = pushCount();
        client.send(testPayload(), context(ClientType::Android));
        if (!waitForPushCount(before + 1))
            return QByteArray();
        return pushRequests().last().path;
    };
    EXPECT_EQ(pushAndPath(), "/v1/projects/" + kDefaultProjectId.toLatin1() + "/messages:send");

    // The same client object is used throughout, so the project has to be looked up at each send
    // and not kept from construction.
    setOptions(true, true, true, "own-project");
    ASSERT_TRUE(waitForTokens(*m_manager));
    EXPECT_EQ(pushAndPath(), "/v1/projects/own-project/messages:send");
    // The custom project comes with its own access token, so both the path and the authorization
    // must change together.
    EXPECT_EQ(pushRequests().last().header("authorization"), "Bearer " + PushPeerTest::kOauthAccessToken);

    // Without a project id nothing leaves; the next push after the switch goes out again.
    setOptions(true, true, true, QString());
    ASSERT_TRUE(waitForTokens(*m_manager));
    m_log.clear();
    // Taken before the send that must fail. The check at the end expects one more push in total,
    // which is the one sent after the switch back.
    const int before = pushCount();
    client.send(testPayload(), context(ClientType::Android));
    // Read directly after send() with no wait, so the refusal has to be logged during the call
    // itself.
    EXPECT_EQ(m_log.messages(QtCriticalMsg), QStringList{"Empty projectId in CustomPushOptionsForAndroid"});
    setOptions(true, true);
    ASSERT_TRUE(waitForTokens(*m_manager));
    EXPECT_EQ(pushAndPath(), "/v1/projects/" + kDefaultProjectId.toLatin1() + "/messages:send");
    EXPECT_EQ(pushCount(), before + 1);
}

TEST_F(PushClientsTest, GuardsPostNothing)
{
    PushNotificationClient router(m_manager.get(), nullptr);
    // A manager that has not fetched its tokens yet.
    const auto sendTokenless = [&](const auto& payload, const PushDeliveryContext& context) {
        // The manager is built just before the send and dropped right after it, with no wait for
        // tokens in between. It is declared in its own statement so that it outlives the client
        // that points to it.
        PushTokenManager tokenless(engine(), nullptr);
        PushNotificationClient(&tokenless, nullptr).send(payload, context);
    };
    const PushDeliveryContext iOS = context(ClientType::iOS);
    const PushDeliveryContext android = context(ClientType::Android);
    const struct
    {
        const char* name;
        std::function<void()> act;
        // The exact warnings and critical lines expected; an empty list means that the send is
        // dropped silently. The case that lacks both tokens expects only the device token line, so
        // that check has to come before the access token check.
        QStringList lines;
        // Options or endpoints changed by the case, put back before the next.
        bool changesOptions = false;
    } cases[] = {
        {"iOS without device token", [&]() { router.send(textPayload(), withTokens(iOS, QString(), "v")); },
         {"Empty clientDeviceToken"}},
        {"iOS call without VoIP token", [&]() { router.send(callPayload(), withTokens(iOS, "d", QString())); },
         {"Empty voIpDeviceToken"}},
        {"Android without device token",
         [&]() { router.send(nudgePayload(), withTokens(android, QString(), "v")); },
         {"Empty clientDeviceToken"}},
        {"Android call without VoIP token",
         [&]() { router.send(callPayload(), withTokens(android, "d", QString())); },
         {"Empty voIpDeviceToken"}},
        {"no APNs access token", [&]() { sendTokenless(testPayload(), iOS); },
         {"APNs access token is empty, cannot send push notification"}},
        {"no APNs access token and no device token",
         [&]() { sendTokenless(testPayload(), withTokens(iOS, QString(), QString())); },
         {"Empty clientDeviceToken"}},
        {"no FCM access token", [&]() { sendTokenless(callPayload(), android); },
         {"FCM access token is empty, cannot send push notification"}},
        {"APNs topic unset",
         [&]() {
             // Starts from the fixture's full endpoints and clears one value, so the line logged
             // can come only from that value.
             PushServiceEndpoints changed = endpoints();
             changed.setApnsTopic(QString());
             setEndpoints(changed);
             router.send(testPayload(), iOS);
         },
         {"APNs topic (the application id) is not set, cannot send push notification"}},
        {"APNs development address unset",
         [&]() {
             PushServiceEndpoints changed = endpoints();
             changed.setApnsDevelopmentUrl(QUrl());
             setEndpoints(changed);
             // Needs a development context, since a production push would not use the address that
             // was cleared.
             router.send(testPayload(), context(ClientType::iOS, false));
         },
         {"APNs development address is not set, cannot send push notification"}},
        {"FCM default project unset",
         [&]() {
             PushServiceEndpoints changed = endpoints();
             changed.setFcmDefaultProjectId(QString());
             setEndpoints(changed);
             router.send(testPayload(), android);
         },
         {"FCM default project id is not set, cannot send push notification"}},
        {"Android switched off",
         [&]() {
             // Only the platform under test is switched off; the other stays on, so the refusal is
             // shown to be per platform.
             setOptions(false, true);
             router.send(textPayload(), android);
         },
         {},
         true},
        {"iOS switched off",
         [&]() {
             setOptions(true, false);
             router.send(nudgePayload(), iOS);
         },
         {},
         true},
        {"desktop, web and unknown clients",
         [&]() {
             for (const ClientType::Value type : {ClientType::Unknown, ClientType::Windows, ClientType::MacOS,
                                            ClientType::LinuxDesktop, ClientType::Web}) {
                 // Both tokens are filled in, so an empty token cannot be what stops these sends;
                 // it has to be the client type.
                 const PushDeliveryContext other = withTokens(context(type), "d", "v");
                 router.send(testPayload(), other);
                 router.send(textPayload(), other);
                 router.send(nudgePayload(), other);
                 router.send(callPayload(), other);
             }
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        const int before = pushCount();
        c.act();
        // Warnings are listed before critical lines whatever order they were logged in. Each case
        // here expects at most one line, so the grouping does not matter.
        EXPECT_EQ(m_log.messages(QtWarningMsg) + m_log.messages(QtCriticalMsg), c.lines);
        // Runs after every case, changed or not, and must come before the marker push, which needs
        // the topic back. Options are reset only on request, since that calls for another wait for
        // tokens.
        setEndpoints(endpoints());
        if (c.changesOptions) {
            setOptions(true, true);
            ASSERT_TRUE(waitForTokens(*m_manager));
        }
        // A push sent after the case is the only one to arrive.
        router.send(testPayload(99), iOS);
        ASSERT_TRUE(waitForPushCount(before + 1));
        // The refused payloads are addressed to recipient 21, so the id 99 tells the marker push
        // from one that should have been held back.
        EXPECT_EQ(bodyOf(pushRequests().last()).value("recipientUserId").toString(), "99");
    }
}
