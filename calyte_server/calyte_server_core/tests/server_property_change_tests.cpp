/*
 * Changes server properties and checks the consequences: which clients are told, which secrets are
 * blanked, and which users, sessions and intercom summaries are altered. Most changes go through
 * the engine's setters, and the effects are read from client messages, the session pool or the
 * recorded engine events. State that must already hold when the server starts is written before
 * startServer() or startWithClients(), so that it does not count as a change. The expected counts
 * are running totals in the order user 1, user 2, administrator.
 */
#include "DirectoryServerOptionsChangedEvent.h"
#include "Engine.h"
#include "EngineTestSupport.h"
#include "FanOutFixture.h"
#include "FirebaseOptionsChangedEvent.h"
#include "IntercomSummaryManager.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPushNotificationOptionsChangedEvent.h"
#include "SmtpServerOptionsChangedEvent.h"
#include "Storage.h"
#include "TestUtil.h"
#include "User.h"
#include "UserDao.h"
#include "UserIntercomSummaryChangedEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationDao.h"
#include "WebClientOptionsChangedEvent.h"

using namespace client_server_protocol;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

// Fixes everything except the Android part, so two option sets built here differ only in what the
// caller passes.
ServerPushNotificationOptions withAndroidOptions(const CustomPushOptionsForAndroid& android)
{
    return ServerPushNotificationOptions(true, true, true, false, android, CustomPushOptionsForIOS());
}

// Only the API key and the private key vary, which lets a test change exactly one of them and tie
// the effect to it.
CustomPushOptionsForAndroid androidOptions(const QString& apiKey, const QString& privateKey)
{
    return CustomPushOptionsForAndroid(QStringLiteral("project"), QStringLiteral("app"), apiKey,
                                       QStringLiteral("key-id"), privateKey, QStringLiteral("a@b.c"),
                                       QStringLiteral("https://127.0.0.1/token"));
}

}  // namespace

// Provides three connected clients of different standing: a desktop user, an Android user with a
// device token and an administrator.
class ServerPropertyChangeTest : public FanOutFixture
{
protected:
    // Starts the server, so anything that must be stored beforehand has to be in place before this
    // call.
    void startWithClients()
    {
        startServer();
        m_user1 = bind(createSession(1, ClientType::Windows));
        m_user2 = bind(createSession(2, ClientType::Android, QStringLiteral("token")));
        m_admin = bind(createSession(3, ClientType::Windows));
        // Lets the events caused by connecting run out before a test makes its first change.
        processEventsFor(100);
    }
    // The order here must match the count lists in the tests, where {0, 0, 1} means the
    // administrator alone.
    QList<Client> clients() const { return {m_user1, m_user2, m_admin}; }

    Client m_user1;
    Client m_user2;
    Client m_admin;
};

// Permission changes must reach all three clients, option changes only the administrator. The
// contents are then inspected to see that passwords are blank while the neighbouring fields are
// kept.
TEST_F(ServerPropertyChangeTest, PermissionsGoToEverySessionOptionsToAdministratorsWithTheirSecretsBlank)
{
    startWithClients();
    ServerPropertyEngine* properties = engine()->serverPropertyEngine();
    GlobalPermissions global;
    global.setCanChangePassword(PermissionState::Denied);
    RoomPermissions room;
    room.setCanShareScreen(PermissionState::Denied);
    const SmtpServerOptions smtp(QStringLiteral("smtp.example"), 587, QStringLiteral("mailer"),
                                 QStringLiteral("smtp-secret"), QStringLiteral("a@b.c"), QStringLiteral("A"), false,
                                 false);
    const DirectoryServerOptions defaults = DirectoryServerOptions::defaultValue();
    const DirectoryServerOptions directory(true, HostPort(QStringLiteral("ldap.example"), 636), true,
                                           QStringLiteral("cn=admin"), QStringLiteral("ldap-secret"),
                                           QStringLiteral("ou=people"), QStringLiteral("uid"), false, 3600000,
                                           defaults.fieldMapping());
    const QList<SendingCase> cases = {
        {"global", [&] { properties->setBasicGlobalPermissions(global); },
         NetworkMessageType::BasicGlobalPermissionsChangedEvent, {1, 1, 1}},
        {"public rooms", [&] { properties->setBasicPublicRoomPermissions(room); },
         NetworkMessageType::BasicPublicRoomPermissionsChangedEvent, {1, 1, 1}},
        {"private rooms", [&] { properties->setBasicPrivateRoomPermissions(room); },
         NetworkMessageType::BasicPrivateRoomPermissionsChangedEvent, {1, 1, 1}},
        {"directory", [&] { properties->setDirectoryServerOptions(directory); },
         NetworkMessageType::DirectoryServerOptionsChangedEvent, {0, 0, 1}},
        {"smtp", [&] { properties->setSmtpServerOptions(smtp); }, NetworkMessageType::SmtpServerOptionsChangedEvent,
         {0, 0, 1}},
        {"web client",
         [&] {
             // Emits the engine event directly instead of calling a setter, so this row covers
             // just the way from the event to the clients.
             emit engine()->engineEvent(ServerPropertyChangedEngineEvent(
                 ServerProperty::fromWebClientOptions(WebClientOptions::defaultValue()), ServerProperty()));
         },
         NetworkMessageType::WebClientOptionsChangedEvent, {0, 0, 1}},
    };
    expectSendingCases(clients(), cases);

    const auto directories = messagesOf<DirectoryServerOptionsChangedEvent>(m_admin);
    // Stops the test here if the message is missing, because the next lines index into the list.
    ASSERT_EQ(directories.size(), 1);
    EXPECT_TRUE(directories[0]->directoryServerOptions().adminPassword().isEmpty());
    // The filled-in name shows that only the password was removed and not the whole set of
    // options.
    EXPECT_EQ(directories[0]->directoryServerOptions().adminDn(), QStringLiteral("cn=admin"));
    const auto smtps = messagesOf<SmtpServerOptionsChangedEvent>(m_admin);
    ASSERT_EQ(smtps.size(), 1);
    EXPECT_TRUE(smtps[0]->smtpServerOptions().password().isEmpty());
    EXPECT_EQ(smtps[0]->smtpServerOptions().userName(), QStringLiteral("mailer"));
    // Searches every received payload of all three clients, so a secret carried as plain bytes in
    // some other message type would be found too.
    for (const Client& client : clients()) {
        for (const QByteArray& payload : client.client->receivedPayloads()) {
            EXPECT_FALSE(payload.contains("smtp-secret"));
            EXPECT_FALSE(payload.contains("ldap-secret"));
        }
    }
}

// Changes first only the private key, then only the API key. The administrator hears of both; the
// Android client hears only of the second, which also ends an Android session that has no
// connection.
TEST_F(ServerPropertyChangeTest, PushOptionsReachAdministratorsWithoutTheKeyAndNewFirebaseOptionsTheAndroidClients)
{
    ServerPropertyEngine* properties = engine()->serverPropertyEngine();
    // Set before the server starts, so these values are the baseline and the later calls are the
    // changes.
    properties->setServerPushNotificationOptions(withAndroidOptions(androidOptions("api-1", "private-1")));
    startWithClients();
    // A session with a token but no connection, which cannot be sent the new options.
    UserSession* unreachable = createSession(1, ClientType::Android, QStringLiteral("other-token"));
    // Kept by value because the session is removed later, after which its pointer must not be
    // used.
    const QByteArray unreachableId = unreachable->userSessionId();

    // Only the private key changes.
    properties->setServerPushNotificationOptions(withAndroidOptions(androidOptions("api-1", "private-2")));
    ASSERT_TRUE(waitForCounts(clients(), NetworkMessageType::ServerPushNotificationOptionsChangedEvent, {0, 0, 1}));
    const auto shown = messagesOf<ServerPushNotificationOptionsChangedEvent>(m_admin);
    EXPECT_TRUE(shown[0]->serverPushNotificationOptions().customPushOptionsForAndroid().privateKey().isEmpty());
    EXPECT_EQ(shown[0]->serverPushNotificationOptions().customPushOptionsForAndroid().apiKey(), QStringLiteral("api-1"));
    // The private key is not something the Android clients are told about, so they get no event
    // and the unreachable session survives.
    EXPECT_EQ(countOf(m_user2, NetworkMessageType::FirebaseOptionsChangedEvent), 0);
    EXPECT_NE(pool()->findUserSessionByUserSessionId(unreachableId), nullptr);

    // A new API key.
    properties->setServerPushNotificationOptions(withAndroidOptions(androidOptions("api-2", "private-2")));
    // Only user 2 has a connected Android session; the two Windows clients stay at 0.
    ASSERT_TRUE(waitForCounts(clients(), NetworkMessageType::FirebaseOptionsChangedEvent, {0, 1, 0}));
    EXPECT_EQ(messagesOf<FirebaseOptionsChangedEvent>(m_user2)[0]->firebaseOptions().apiKey(), QStringLiteral("api-2"));
    EXPECT_EQ(countOf(m_admin, NetworkMessageType::ServerPushNotificationOptionsChangedEvent), 2);
    // The session that could not be told is gone, while user 2's connected Android session,
    // checked next, remains.
    EXPECT_EQ(pool()->findUserSessionByUserSessionId(unreachableId), nullptr);
    EXPECT_EQ(pool()->userSessionsByUserId(2).size(), 1);
}

// Checks that moving the password right to Denied clears the forced change for the flagged users,
// and that a later change with the right still denied does not repeat it.
TEST_F(ServerPropertyChangeTest, DenyingPasswordChangesClearsEveryForcedChangeOnce)
{
    for (qint64 userId : {1, 2}) {
        User user = engine_test::testUser(userId);
        UserProperties forced = user.properties();
        forced.setUserForcedToChangeItsPassword(true);
        // Written straight to storage before the server starts. Only users 1 and 2 get the flag,
        // hence two updates later and not three.
        storage()->userDao()->insertOrReplaceUser(User(userId, user.userName(), user.passwordHash(), user.status(),
                                                       user.isAdmin(), forced, 1, 2));
    }
    startServer();
    ServerPropertyEngine* properties = engine()->serverPropertyEngine();
    // Counts the UserUpdated events recorded since the recorder was last cleared.
    const auto updates = [&] {
        int count = 0;
        for (const EngineEventType& type : recorder()->types())
            count += type == EngineEventType::UserUpdated ? 1 : 0;
        return count;
    };
    GlobalPermissions permissions;
    permissions.setCanChangePassword(PermissionState::Granted);
    properties->setBasicGlobalPermissions(permissions);
    // Granting the right forces nothing to be cleared, so no user is updated.
    EXPECT_EQ(updates(), 0);

    permissions.setCanChangePassword(PermissionState::Denied);
    properties->setBasicGlobalPermissions(permissions);
    // Checked without waiting: the updates are recorded by the time the setter returns.
    EXPECT_EQ(updates(), 2);
    for (qint64 userId : {1, 2, 3})
        EXPECT_FALSE(engine()->userEngine()->findUserByUserId(userId).properties().isUserForcedToChangeItsPassword());

    // Denied to Denied: another right changes, nobody is updated.
    recorder()->clear();
    // The same permissions object is reused, so the password right stays Denied and only the room
    // creation right differs.
    permissions.setCanCreatePublicRoom(PermissionState::Denied);
    properties->setBasicGlobalPermissions(permissions);
    EXPECT_EQ(updates(), 0);
}

// Checks that a session's stored summary shrinks when a right or a membership is lost, and that
// user 2 is told of each reduction.
TEST_F(ServerPropertyChangeTest, LostIntercomRightsLeaveTheSummariesAndTellTheRoom)
{
    storeRooms({11});
    storeRelation(1, 11);
    // Gives users 1 and 2 a second common room, so that one remains when user 1 is removed from
    // room 11.
    storeRelation(2, 11);
    startWithClients();
    UserSession* session = pool()->userSessionsByUserId(1).first();
    // User 1 listens and streams in both rooms, which makes the loss of one kind of activity
    // distinguishable from the loss of one room.
    session->setUserIntercomSummary(UserIntercomSummary(1, {kRoomId, 11}, {kRoomId, 11}, {}, {}));
    ASSERT_TRUE(waitForCounts({m_user2}, NetworkMessageType::UserIntercomSummaryChangedEvent, {1}));

    // A right outside the intercom touches no summary.
    RoomPermissions permissions;
    permissions.setCanShareScreen(PermissionState::Denied);
    engine()->serverPropertyEngine()->setBasicPublicRoomPermissions(permissions);
    EXPECT_TRUE(waitForCounts({m_user2}, NetworkMessageType::UserIntercomSummaryChangedEvent, {1}));

    // No one may talk any more: the streamed rooms go from every session.
    permissions.setCanIntercomTalk(PermissionState::Denied);
    engine()->serverPropertyEngine()->setBasicPublicRoomPermissions(permissions);
    // Both streamed rooms disappear in a single event, raising the total from 1 to 2. The listened
    // rooms are untouched because only talking was denied.
    ASSERT_TRUE(waitForCounts({m_user2}, NetworkMessageType::UserIntercomSummaryChangedEvent, {2}));
    EXPECT_EQ(session->userIntercomSummary(), UserIntercomSummary(1, {kRoomId, 11}, {}, {}, {}));

    // A member removed from a room no longer listens there.
    engine()->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(1, 11);
    // User 2 is still told, sharing the fixture's room with user 1 after the removal from room 11.
    ASSERT_TRUE(waitForCounts({m_user2}, NetworkMessageType::UserIntercomSummaryChangedEvent, {3}));
    EXPECT_EQ(session->userIntercomSummary(), UserIntercomSummary(1, {kRoomId}, {}, {}, {}));
    EXPECT_EQ(messagesOf<UserIntercomSummaryChangedEvent>(m_user2).last()->userIntercomSummary(),
              UserIntercomSummary(1, {kRoomId}, {}, {}, {}));
}
