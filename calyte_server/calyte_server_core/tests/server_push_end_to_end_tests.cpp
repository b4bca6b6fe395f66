/*
 * Runs one chat message through a real server and checks that it leaves as a push request. The
 * fixture stores users 1 and 2 as members of one room and replaces the push sender's factory
 * before the server is built. User 1 then logs in over TLS with a device token, and user 2 writes
 * a message through the engine. The client receives the event over its connection, while the push
 * is held until the test moves the queue's clock forward. The captured request is then checked for
 * its path, headers and deciphered payload.
 */
#include "CalyteServer.h"
#include "CalyteTestClient.h"
#include "Engine.h"
#include "PresenceStatus.h"
#include "PushNotificationSender.h"
#include "PushTestSupport.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "TcpPingRequest.h"
#include "TestCertificates.h"
#include "TestUtil.h"
#include "TextMessageCreatedEvent.h"
#include "TextMessageProperties.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

#include <QJsonObject>
#include <memory>

using test_support::CalyteTestClient;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

constexpr qint64 kRoomId = 10;
const QString kDeviceToken = QStringLiteral("ios-device-token-c3");

}  // namespace

// A real server whose push sender posts to the push peer, with the queue's clock in the test's hand.
class ServerPushEndToEndTest : public push_test_support::PushPeerTest
{
protected:
    static void TearDownTestSuite() { TcpConnectionPool::stopWorkerThreads(); }

    void SetUp() override
    {
        PushPeerTest::SetUp();
        storeUsers({1, 2});
        storeRooms({kRoomId});
        storeRelation(1, kRoomId);
        storeRelation(2, kRoomId);
        // The lambda reads m_now on each call, so a later change of the field is seen at once. The
        // former factory is kept because the setting is global and has to be put back for other
        // tests.
        m_previousFactory = PushNotificationSender::setInstanceFactory([this](Engine* engine, QObject* parent) {
            return push_test_support::createSenderWithQueueClock(engine, parent, 50, [this] { return m_now; });
        });
    }

    void TearDown() override
    {
        // The client goes before the server it is connected to. The factory is put back once the
        // server is gone, and the short event loop run handles what both left queued before the
        // base class tears down.
        m_client.reset();
        m_server.reset();
        PushNotificationSender::setInstanceFactory(m_previousFactory);
        processEventsFor(50);
        PushPeerTest::TearDown();
    }

    void startServer()
    {
        const SslArgs sslArgs = test_support::TestCertificates::writeLocalhostFiles(directory());
        ASSERT_FALSE(sslArgs.isNull());
        // Port 0 lets the system choose a free port, so logIn() reads the real number back from
        // the server.
        m_server = std::make_unique<CalyteServer>(
            CalyteServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), sslArgs,
                               false, directory() + QStringLiteral("/attachments"), 1800, 604800),
            engine(), nullptr);
        m_server->restartTcpUdpListeners();
        ASSERT_FALSE(m_server->currentlyListeningHostPort().isNull());
    }

    // The client's login: the session is created and the connection bound to it in one turn.
    UserSession* logIn()
    {
        TcpConnection* connection = nullptr;
        // Connected before the client connects, since the signal could otherwise be missed. The
        // lambda writes to a local variable by reference, so the connection is cut again before
        // this method returns.
        const auto created = QObject::connect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated,
                                              m_server.get(), [&](TcpConnection* c) { connection = c; });
        m_client = std::make_unique<CalyteTestClient>();
        EXPECT_TRUE(m_client->connectToServer(m_server->currentlyListeningHostPort().port(),
                                              CalyteTestClient::frame(client_server_protocol::TcpPingRequest(1, 1, 0))));
        EXPECT_TRUE(waitFor([&] { return connection != nullptr; }));
        QObject::disconnect(created);
        // A fatal assertion needs a void function, so failure is reported by a null pointer that
        // the caller asserts on.
        if (connection == nullptr)
            return nullptr;
        connection->setClientProtocolVersion(21);
        UserSession* session = m_server->userSessionPool()->createUserSession(
            1, UserSessionUtil::generateUserSessionId(), ClientType::iOS, kDeviceToken, QString(), kKey, true);
        connection->setUserSessionId(session->userSessionId());
        session->setUserPushNotificationOptions(UserPushNotificationOptions(
            true, FlatSet<qint8>{qint8(PresenceStatus::Available), qint8(PresenceStatus::Away)}));
        return session;
    }

    // Real waiting does not move this clock; it changes only where the test adds to it.
    qint64 m_now = 1000000;
    PushNotificationSender::InstanceFactory m_previousFactory;
    std::unique_ptr<CalyteServer> m_server;
    std::unique_ptr<CalyteTestClient> m_client;
};

TEST_F(ServerPushEndToEndTest, ANewMessageOfAnotherUserReachesTheLoggedInPhoneThroughApnsAfterTheDelay)
{
    startServer();
    ASSERT_NE(logIn(), nullptr);
    processEventsFor(100);

    // User 2 writes while the session belongs to user 1, so the message is another user's for the
    // phone that should get the push.
    const qint64 textMessageId = engine()->textMessageEngine()->createTextMessage(
        2, kRoomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("lunch?"),
        TextMessageProperties());
    ASSERT_GT(textMessageId, 0);
    const auto event = m_client->waitFor<client_server_protocol::TextMessageCreatedEvent>();
    ASSERT_FALSE(event.isNull());
    EXPECT_EQ(event->textMessage().textMessageId(), textMessageId);

    // Held back until the delay has passed.
    processEventsFor(300);
    EXPECT_EQ(pushCount(), 0);
    // Takes the clock from 1000000 to 1005000, which ends the delay without a real wait of that
    // length.
    m_now += 5000;
    ASSERT_TRUE(waitForPushCount(1));
    // A second push for the same message would arrive in this time and raise the count above 1.
    processEventsFor(200);
    ASSERT_EQ(pushCount(), 1);

    const test_support::HttpsPeerRequest request = pushRequests().first();
    EXPECT_EQ(request.protocol, "h2");
    EXPECT_EQ(request.path, "/3/device/" + kDeviceToken.toLatin1());
    EXPECT_EQ(request.header("apns-push-type"), "alert");
    const QJsonObject payload = deciphered(bodyOf(request), QStringLiteral("calyte.message"));
    // Going through QVariant makes the comparison hold whether the payload carries the id as a
    // JSON number or as a string.
    EXPECT_EQ(payload.value(QStringLiteral("textMessageId")).toVariant().toString(), QString::number(textMessageId));
    EXPECT_EQ(payload.value(QStringLiteral("roomId")).toVariant().toString(), QString::number(kRoomId));
}
