/*
 * Covers the behaviour of a single session: its tokens and change signals, the rotation of its UDP
 * key, what ends it and what is reset when it merely loses its connections. Most tests create a
 * session on a running server, bind test clients to it, then disconnect, wait or delete and look
 * at the pool, the signals and the log. Intervals and time-outs are shortened before
 * startServer(). Sessions which may end on their own are followed by id or QPointer, because a
 * plain pointer would dangle.
 */
#include "Engine.h"
#include "LogCapture.h"
#include "ServerPropertyEngine.h"
#include "SessionServerFixture.h"
#include "TcpConnectionPool.h"
#include "TestUtil.h"
#include "UdpCryptKeyChangedEvent.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

#include <QElapsedTimer>
#include <QPointer>
#include <functional>

using client_server_protocol::NetworkMessageType;
using client_server_protocol::UdpCryptKeyChangedEvent;
using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

// The names of a session's change signals in emission order.
class SignalLog
{
public:
    explicit SignalLog(UserSession* session)
    {
        // Builds one slot per signal. Only the pointer to the name is captured, so the names have
        // to be string literals or live equally long.
        auto add = [this](const char* name) { return [this, name] { m_names.append(QLatin1String(name)); }; };
        QObject::connect(session, &UserSession::idleStateChanged, session, add("idle"));
        QObject::connect(session, &UserSession::userIntercomSummaryChanged, session, add("intercom"));
        QObject::connect(session, &UserSession::userSessionDiagnosticSettingsChanged, session, add("diagnostics"));
        QObject::connect(session, &UserSession::udpCryptKeyChanged, session, add("udpKey"));
        QObject::connect(session, &UserSession::clientDeviceTokenChanged, session, add("deviceToken"));
        QObject::connect(session, &UserSession::voIpDeviceTokenChanged, session, add("voIpToken"));
        QObject::connect(session, &UserSession::pushNotificationEncryptionKeyChanged, session, add("pushKey"));
        QObject::connect(session, &UserSession::userPushNotificationOptionsChanged, session, add("pushOptions"));
    }

    // Empties the log while returning it, so a second call reports just what was emitted in
    // between.
    QStringList take() { return std::exchange(m_names, {}); }

private:
    QStringList m_names;
};

}  // namespace

using ServerUserSessionTest = SessionServerFixture;

TEST_F(ServerUserSessionTest, AndroidSessionUsesItsDeviceTokenForVoIpWhilePushDeliveryCarriesTheStoredField)
{
    startServer();
    UserSession* android = createSession(1, ClientType::Android, QStringLiteral("device"), QStringLiteral("voip"));
    EXPECT_EQ(android->voIpDeviceToken(), QStringLiteral("device"));
    // The value is stored, but the getter of an Android session keeps answering with the device
    // token.
    android->setVoIpDeviceToken(QStringLiteral("other"));
    EXPECT_EQ(android->voIpDeviceToken(), QStringLiteral("device"));

    const PushDeliveryContext context = android->pushDeliveryContext();
    EXPECT_EQ(context.serverId(), engine()->serverPropertyEngine()->serverId());
    EXPECT_FALSE(context.serverId().isEmpty());
    EXPECT_EQ(context.userId(), 1);
    EXPECT_EQ(context.clientType(), ClientType::Android);
    EXPECT_EQ(context.clientDeviceToken(), QStringLiteral("device"));
    // The delivery context bypasses that getter and carries the stored field, so the two answers
    // differ for the same session.
    EXPECT_EQ(context.voIpDeviceToken(), QStringLiteral("other"));

    UserSession* ios = createSession(1, ClientType::iOS, QStringLiteral("device"), QStringLiteral("voip"));
    // On iOS the VoIP token is a separate one, and the getter and the context agree.
    EXPECT_EQ(ios->voIpDeviceToken(), QStringLiteral("voip"));
    EXPECT_EQ(ios->pushDeliveryContext().voIpDeviceToken(), QStringLiteral("voip"));
}

TEST_F(ServerUserSessionTest, SettersSignalOnlyChangesExceptThePushOptions)
{
    startServer();
    struct Case
    {
        const char* name;
        ClientType clientType;
        std::function<void(UserSession*)> change;
        QStringList expected;
        // Comes last with an empty default so that most cases can leave it out. It runs before the
        // signals are logged, so its own changes do not appear in the result.
        std::function<void(UserSession*)> prepare = [](UserSession*) {};
    };
    const UserIntercomSummary summary(1, {10}, {}, {}, {});
    const UserSessionDiagnosticSettings echo(true, false, false);
    // The unchanged cases set what a new session already has, such as the device token "device" or
    // a summary with empty lists. On Android a new device token also fills the VoIP field and
    // signals that first, unless the field already holds the same value. Push options signal even
    // when equal.
    const std::vector<Case> cases = {
        {"idle on", ClientType::Windows, [](UserSession* s) { s->setIdleState(true); }, {"idle"}},
        {"idle unchanged", ClientType::Windows, [](UserSession* s) { s->setIdleState(false); }, {}},
        {"intercom", ClientType::Windows, [&](UserSession* s) { s->setUserIntercomSummary(summary); }, {"intercom"}},
        {"intercom unchanged", ClientType::Windows,
         [](UserSession* s) { s->setUserIntercomSummary(UserIntercomSummary(1, {}, {}, {}, {})); }, {}},
        {"diagnostics", ClientType::Windows, [&](UserSession* s) { s->setUserSessionDiagnosticSettings(echo); },
         {"diagnostics"}},
        {"diagnostics unchanged", ClientType::Windows,
         [](UserSession* s) { s->setUserSessionDiagnosticSettings(UserSessionDiagnosticSettings()); }, {}},
        {"device token", ClientType::iOS, [](UserSession* s) { s->setClientDeviceToken(QStringLiteral("new")); },
         {"deviceToken"}},
        {"device token unchanged", ClientType::iOS,
         [](UserSession* s) { s->setClientDeviceToken(QStringLiteral("device")); }, {}},
        {"android device token", ClientType::Android,
         [](UserSession* s) { s->setClientDeviceToken(QStringLiteral("new")); }, {"voIpToken", "deviceToken"}},
        {"android device token already the VoIP field", ClientType::Android,
         [](UserSession* s) { s->setClientDeviceToken(QStringLiteral("new")); }, {"deviceToken"},
         [](UserSession* s) { s->setVoIpDeviceToken(QStringLiteral("new")); }},
        {"VoIP token", ClientType::iOS, [](UserSession* s) { s->setVoIpDeviceToken(QStringLiteral("v")); },
         {"voIpToken"}},
        {"VoIP token unchanged", ClientType::iOS, [](UserSession* s) { s->setVoIpDeviceToken(QString()); }, {}},
        {"push key", ClientType::iOS, [](UserSession* s) { s->setPushNotificationEncryptionKey("key"); }, {"pushKey"}},
        {"push key unchanged", ClientType::iOS, [](UserSession* s) { s->setPushNotificationEncryptionKey({}); }, {}},
        {"equal push options", ClientType::iOS,
         [](UserSession* s) { s->setUserPushNotificationOptions(s->userPushNotificationOptions()); }, {"pushOptions"}},
    };
    for (const Case& c : cases) {
        // A fresh session for each case, so no change made by an earlier one can turn a later
        // change into an unchanged value.
        UserSession* session = createSession(1, c.clientType, QStringLiteral("device"));
        c.prepare(session);
        SignalLog log(session);
        c.change(session);
        EXPECT_EQ(log.take(), c.expected) << c.name;
    }
}

TEST_F(ServerUserSessionTest, UdpKeyComesOnTheFirstPassToTheLatestBoundConnectionAndRotates)
{
    // Short enough for a second key to arrive within the test.
    m_intervals.udpCryptKeyRotationMillis = 200;
    startServer();
    // Started before the session exists, so that whatever is logged about its id and first key is
    // captured too.
    LogCapture log;
    // Both connections are bound to the id before the session exists, so the first key finds them.
    const QByteArray id = UserSessionUtil::generateUserSessionId();
    Client older = connectClient();
    Client newer = connectClient();
    older.connection->setUserSessionId(id);
    // Bound last, so this is the connection which has to receive the keys.
    newer.connection->setUserSessionId(id);

    // Created through the pool directly, because the id has to be the one the connections already
    // carry.
    UserSession* session = pool()->createUserSession(1, id, ClientType::Windows, {}, {}, {}, false);
    int keyChanges = 0;
    QObject::connect(session, &UserSession::udpCryptKeyChanged, session, [&] { ++keyChanges; });
    // The first key is not made during creation but on a later pass of the event loop. This leaves
    // time to connect to the signal and have the first key counted.
    EXPECT_TRUE(session->udpCryptKey().isEmpty());

    const auto first = newer.client->waitFor<UdpCryptKeyChangedEvent>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->udpCryptKey().size(), 32);
    const QByteArray firstKey = first->udpCryptKey();
    EXPECT_EQ(keyChanges, 1);

    // A message is handed out once only, so this waits for another event and cannot return the
    // first one again.
    const auto second = newer.client->waitFor<UdpCryptKeyChangedEvent>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->udpCryptKey().size(), 32);
    EXPECT_NE(second->udpCryptKey(), firstKey);
    // Not an exact count, as a further rotation may happen while the test waits for the second
    // event.
    EXPECT_GE(keyChanges, 2);
    EXPECT_FALSE(receivedTypes(older.client).contains(NetworkMessageType::UdpCryptKeyChangedEvent));

    // Neither the id, its hash nor any of the keys may appear in a log message. Each is looked for
    // as plain hex in either case and in the format of test_support::toHex().
    const QByteArray keys[] = {id, session->userSessionIdHash(), firstKey, second->udpCryptKey()};
    for (const QString& message : log.messages()) {
        for (const QByteArray& secret : keys) {
            EXPECT_FALSE(message.contains(QString::fromLatin1(secret.toHex()), Qt::CaseInsensitive))
                << message.toStdString();
            EXPECT_FALSE(message.contains(test_support::toHex(secret))) << message.toStdString();
        }
    }
    // Also shows that the capture was working, without which the search above would pass on an
    // empty log.
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("UserSession created (userId: 1)")))
        << log.messages().join('\n').toStdString();
}

TEST_F(ServerUserSessionTest, DesktopAndTokenlessMobileSessionsGoWithTheirLastConnection)
{
    startServer();
    for (const ClientType clientType : {ClientType::Windows, ClientType::Android}) {
        // No device token is given, so the Android session has nothing to be reached by later and
        // ends like the desktop one.
        UserSession* session = createSession(1, clientType);
        const QByteArray id = session->userSessionId();
        Client client = bind(session);
        LogCapture log;
        client.client->socket()->disconnectFromHost();
        // The server handles the disconnect through events, so the end is awaited by looking up
        // the id; the session pointer is not touched again.
        EXPECT_TRUE(waitFor([&] { return pool()->findUserSessionByUserSessionId(id) == nullptr; }))
            << clientType.name().toStdString();
        EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("The %1 client UserSession will be deleted because the "
                                                            "last TcpConnection with the client was destroyed.")
                                                 .arg(clientType.name())))
            << log.messages().join('\n').toStdString();
        const QString destroyed =
            QStringLiteral("UserSession destroyed for user \"user1\" (%1)").arg(clientType.name());
        EXPECT_TRUE(log.contains(QtDebugMsg, destroyed))
            << log.messages().join('\n').toStdString();
    }
}

TEST_F(ServerUserSessionTest, MobileSessionWithTokenOutlivesItsConnectionsWithItsMomentaryStateReset)
{
    startServer();
    UserSession* session = createSession(1, ClientType::iOS, QStringLiteral("device"));
    // Turns null if the session is deleted, so the test can stop before reading a session which is
    // gone.
    QPointer<UserSession> alive(session);
    // Summary, diagnostic settings and ping times all get values that differ from those of a new
    // session, so that each reset can be seen.
    session->setUserIntercomSummary(UserIntercomSummary(1, {10}, {10}, {}, {}));
    session->setUserSessionDiagnosticSettings(UserSessionDiagnosticSettings(true, true, true));
    session->pingStats().appendRoundTripTimeInMillis(20);
    Client client = bind(session);

    client.client->socket()->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return m_server->tcpConnectionPool()->connectionCount() == 0; }));
    // The connection count drops to zero before a deletion queued for later would run. The extra
    // passes give such a deletion the chance to show.
    processEventsFor(50);
    ASSERT_TRUE(alive);
    EXPECT_EQ(session->userIntercomSummary(), UserIntercomSummary(1, {}, {}, {}, {}));
    EXPECT_EQ(session->userSessionDiagnosticSettings(), UserSessionDiagnosticSettings());
    EXPECT_TRUE(session->pingStats().roundTripTimes().isEmpty());
}

TEST_F(ServerUserSessionTest, WebAndMobileSessionsExpireWithOrWithoutConnectionsAndAccessRestartsTheTimeOut)
{
    // One configured second lasts 200 ms: web 600 ms, mobile 1000 ms.
    m_intervals.sessionTimeoutSecondMillis = 200;
    m_webTimeoutInSec = 3;
    m_mobileTimeoutInSec = 5;
    startServer();
    LogCapture log;
    QElapsedTimer clock;
    // Started before the sessions are created, so the elapsed time is never shorter than a
    // session's age and the lower bounds below hold.
    clock.start();
    QPointer<UserSession> web = createSession(1, ClientType::Web);
    bind(web);
    QPointer<UserSession> mobile = createSession(1, ClientType::Android, QStringLiteral("device"));
    QPointer<UserSession> desktop = createSession(1, ClientType::Windows);
    QPointer<UserSession> accessed = createSession(2, ClientType::Web);
    QElapsedTimer sinceCreation;
    sinceCreation.start();

    // Half of the 600 ms web time-out, so the session is still there to be accessed.
    ASSERT_TRUE(waitFor([&] { return sinceCreation.elapsed() >= 300; }));
    ASSERT_TRUE(accessed);
    // Moves the expected end from 600 ms to about 900 ms after creation, as the full time-out
    // starts anew.
    accessed->expirer()->onUserSessionAccessedByClient();
    QElapsedTimer sinceAccess;
    sinceAccess.start();

    ASSERT_TRUE(waitFor([&] { return web.isNull(); }));
    // The bounds lie 50 ms below the nominal 600 and 1000 ms to allow for inexact timers.
    EXPECT_GE(clock.elapsed(), 550);
    ASSERT_TRUE(waitFor([&] { return mobile.isNull(); }));
    EXPECT_GE(clock.elapsed(), 950);
    ASSERT_TRUE(waitFor([&] { return accessed.isNull(); }));
    EXPECT_GE(sinceAccess.elapsed(), 550);
    // Desktop sessions have no time-out, so this one outlives the others even though no client was
    // ever bound to it.
    EXPECT_TRUE(desktop);
    for (const char* clientType : {"Web", "Android"}) {
        const QString expired =
            QStringLiteral("The %1 client UserSession will be deleted because it has expired by timeout.");
        EXPECT_TRUE(log.contains(QtDebugMsg, expired.arg(QLatin1String(clientType))));
    }
}

TEST_F(ServerUserSessionTest, DeletingASessionClosesAllItsConnectionsAtOnceWithoutLastConnectionHandling)
{
    startServer();
    UserSession* session = createSession(1, ClientType::Windows);
    const QByteArray id = session->userSessionId();
    Client first = bind(session);
    Client second = bind(session);
    // Counts the signal for a lost last connection, which must not come when the connections close
    // because the session itself ends.
    int lastConnectionSignals = 0;
    QObject::connect(pool(), &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed, pool(),
                     [&] { ++lastConnectionSignals; });

    delete session;
    // Checked without processing events in between: the server side drops both connections within
    // the delete. The clients notice it later, which is why they are waited for at the end.
    EXPECT_TRUE(m_server->tcpConnectionPool()->connectionsByUserSessionId(id).isEmpty());
    EXPECT_EQ(m_server->tcpConnectionPool()->connectionCount(), 0);
    EXPECT_EQ(lastConnectionSignals, 0);
    EXPECT_TRUE(first.client->waitForDisconnected());
    EXPECT_TRUE(second.client->waitForDisconnected());
}

TEST(UserSessionUtilTest, TimeOutsByClientTypeAreComputedInSixtyFourBits)
{
    // The mobile time-out is the largest 32-bit integer. In milliseconds it is 2,147,483,647,000,
    // which fits only if the multiplication by 1000 is done in 64 bits.
    const CalyteServerConfig config(HostPort(), SslArgs(), false, QString(), 1800, 2147483647);
    EXPECT_EQ(UserSessionUtil::userSessionExpireTimeoutInMillis(ClientType::Web, config), 1800000);
    EXPECT_EQ(UserSessionUtil::userSessionExpireTimeoutInMillis(ClientType::Android, config), 2147483647000LL);
    EXPECT_EQ(UserSessionUtil::userSessionExpireTimeoutInMillis(ClientType::iOS, config), 2147483647000LL);
    // For types without a time-out the result is -1, which callers must not take for a duration.
    for (const ClientType other :
         {ClientType::Unknown, ClientType::Windows, ClientType::MacOS, ClientType::LinuxDesktop})
        EXPECT_EQ(UserSessionUtil::userSessionExpireTimeoutInMillis(other, config), -1);
    EXPECT_EQ(UserSessionUtil::generateUserSessionId().size(), 32);
}

TEST_F(ServerUserSessionTest, SessionInfoReportsTheAddressOfTheLatestBoundConnection)
{
    startServer();
    UserSession* session = createSession(1, ClientType::Windows);
    // Without a bound connection there is no address to report, and the field is 0.
    EXPECT_EQ(UserSessionUtil::toUserSessionInfo(session).clientIpV4Address(), 0u);
    bind(session);
    const UserSessionInfo info = UserSessionUtil::toUserSessionInfo(session);
    EXPECT_EQ(info.clientIpV4Address(), 0x7F000001u);
    EXPECT_EQ(info.userSessionIdHash(), session->userSessionIdHash());
    EXPECT_EQ(info.userSessionCreatedUtcInMillis(), session->createdUtcMillis());
    EXPECT_EQ(info.clientType(), ClientType::Windows);
}
