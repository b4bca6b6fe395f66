/*
 * Changes room membership, sessions and connections step by step and checks that the recipient
 * index follows, both by asking it directly and by posting a message and counting who receives it.
 * The steps share one server and build on each other, so their order matters and the counts are
 * running totals. Afterwards the device token list of the room is checked, then the deletion of
 * the room and of a user's last session.
 */
#include "ConnectionSelector.h"
#include "Engine.h"
#include "FanOutFixture.h"
#include "RecipientIndex.h"
#include "TcpConnectionPool.h"
#include "TestUtil.h"
#include "TextMessageProperties.h"
#include "UserSession.h"
#include "UserEngine.h"
#include "UserToRoomRelation.h"

using client_server_protocol::NetworkMessageType;
using test_support::waitFor;

using RecipientIndexTest = FanOutFixture;

// Each step changes who is reached in room 10, and a message posted there afterwards reaches
// exactly the connections the index gives: members' sessions, each by its latest connection.
TEST_F(RecipientIndexTest, AMessageReachesTheSessionsOfTheRoomAsMembersSessionsAndConnectionsChange)
{
    startServer();
    UserSession* first = createSession(1, ClientType::Windows);
    const Client user1 = bind(first);
    const Client user1Again = connectClient();
    UserSession* second = createSession(2, ClientType::LinuxDesktop);
    const Client user2 = bind(second);
    // Has a device token but never a connection: it belongs to user 2's sessions, yet receives no
    // message in the steps below.
    UserSession* phone = createSession(2, ClientType::iOS, QStringLiteral("token"));
    UserSession* adminSession = createSession(3, ClientType::Windows);
    const Client admin = bind(adminSession);
    ASSERT_NE(user1Again.connection, nullptr);
    // Taken while the connection exists, because after the drop below the connection can only be
    // looked up by id.
    const QByteArray againId = user1Again.connection->connectionId();

    Engine* engine = this->engine();
    // The expectation below is ordered user by user, with user 2's phone ahead of the desktop
    // session that was created before it.
    const RecipientIndex* index = m_server->recipientIndex();
    // The push hand-over's set: the sessions without a connection too.
    EXPECT_EQ(index->sessionsOfUsers({1, 2, 3}), QList<UserSession*>({first, phone, second, adminSession}));

    const auto post = [&] {
        engine->textMessageEngine()->createTextMessage(1, kRoomId, 0, TextMessageType::Regular,
                                                       TextMarkupType::TextPlain, QStringLiteral("hi"),
                                                       TextMessageProperties());
    };
    const auto roomConnections = [&] { return ConnectionSelector(m_server.get()).connectionsByRoomId(kRoomId); };
    // This order gives the meaning of the four numbers in each step: user 1, user 1's second
    // connection, user 2, the administrator.
    const QList<Client> clients = {user1, user1Again, user2, admin};
    expectSendingCases(
        clients,
        {
            {"the members", post, NetworkMessageType::TextMessageCreatedEvent, {1, 0, 1, 0}},
            {"a user joins",
             [&] {
                 engine->userToRoomRelationEngine()->createUserToRoomRelation(
                     UserToRoomRelation(3, kRoomId, UserToRoomRelationProperties()));
                 post();
             },
             NetworkMessageType::TextMessageCreatedEvent,
             {2, 0, 2, 1}},
            {"the user leaves",
             [&] {
                 // User 3's total stays at 1 after this, since the message is posted once the
                 // relation is gone.
                 engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(3, kRoomId);
                 post();
             },
             NetworkMessageType::TextMessageCreatedEvent,
             {3, 0, 3, 1}},
            {"a session binds a second connection",
             [&] {
                 // The latest connection takes over the session: the new one goes from 0 to 1
                 // while user 1's first stays at 3.
                 user1Again.connection->setUserSessionId(first->userSessionId());
                 EXPECT_EQ(index->connectionOfSession(first->userSessionId()), user1Again.connection);
                 post();
             },
             NetworkMessageType::TextMessageCreatedEvent,
             {3, 1, 4, 1}},
            {"that connection drops",
             [&] {
                 user1Again.client->socket()->disconnectFromHost();
                 // The server notices the disconnect only through its event loop, so the post has
                 // to wait until the pool has let go of the connection.
                 EXPECT_TRUE(waitFor(
                     [&] { return m_server->tcpConnectionPool()->findConnectionByConnectionId(againId) == nullptr; }));
                 // The index falls back to the earlier connection, which is still bound to the
                 // same session and receives the next message, its fourth.
                 EXPECT_EQ(index->connectionOfSession(first->userSessionId()), user1.connection);
                 post();
             },
             NetworkMessageType::TextMessageCreatedEvent,
             {4, 1, 5, 1}},
            {"a session ends",
             [&] {
                 // User 2 keeps only the phone, so the user still has a session but no connection,
                 // and the total stays at 5.
                 delete second;
                 EXPECT_EQ(index->sessionsOfUser(2), QList<UserSession*>({phone}));
                 EXPECT_TRUE(index->connectionsOfUser(2).isEmpty());
                 EXPECT_EQ(roomConnections(), TcpConnectionList({user1.connection}));
                 post();
             },
             NetworkMessageType::TextMessageCreatedEvent,
             {5, 1, 5, 1}},
        });

    // What the room's events were given stays right when a device token comes or goes.
    RecipientIndex* recipients = m_server->recipientIndex();
    // Read once and passed to each call below, so the differing results come from the tokens and
    // not from membership.
    const FlatSet<qint64> members = engine->userEngine()->userIdsByRoomId(kRoomId);
    EXPECT_EQ(recipients->recipientsOfRoom(kRoomId, members).sessionsWithDeviceToken, QList<UserSession*>({phone}));
    phone->setClientDeviceToken(QString());
    EXPECT_TRUE(recipients->recipientsOfRoom(kRoomId, members).sessionsWithDeviceToken.isEmpty());
    // The token decides, not the client type: a Windows session is listed as soon as it has one.
    first->setClientDeviceToken(QStringLiteral("desktop-token"));
    EXPECT_EQ(recipients->recipientsOfRoom(kRoomId, members).sessionsWithDeviceToken, QList<UserSession*>({first}));

    engine->roomEngine()->deleteRoomByRoomId(kRoomId);
    EXPECT_TRUE(roomConnections().isEmpty());
    // Deleting the room empties the room's recipients but leaves the users' own connections in the
    // index. User 2 adds none, having only the phone.
    EXPECT_EQ(index->connectionsOfUsers({1, 2, 3}), TcpConnectionList({user1.connection, admin.connection}));
    delete phone;
    EXPECT_TRUE(index->sessionsOfUser(2).isEmpty());
}
