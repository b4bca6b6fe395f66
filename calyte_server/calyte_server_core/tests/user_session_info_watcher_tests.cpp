/*
 * Checks which session events a user's connected clients receive when a session of that user is
 * created, bound, disconnected or deleted. Each test starts a server, binds an observing client
 * and notes how many session events it already has. It then makes the change and compares only the
 * events after that mark. The order of events and the absence of extra ones matter as much as
 * their content, so the tests keep processing events for a moment after the expected ones have
 * arrived.
 */
#include "SessionServerFixture.h"
#include "TcpConnectionPool.h"
#include "TestUtil.h"
#include "UserSession.h"
#include "UserSessionCreatedEvent.h"
#include "UserSessionDeletedEvent.h"
#include "UserSessionInfoChangedEvent.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

using client_server_protocol::NetworkMessageType;
using client_server_protocol::UserSessionCreatedEvent;
using client_server_protocol::UserSessionDeletedEvent;
using client_server_protocol::UserSessionInfoChangedEvent;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

constexpr quint32 kLoopback = 0x7F000001;

// Other message types that a client receives are filtered out by this list, so they do not disturb
// counts and positions.
const QList<NetworkMessageType> kSessionEventTypes = {NetworkMessageType::UserSessionCreatedEvent,
                                                      NetworkMessageType::UserSessionInfoChangedEvent,
                                                      NetworkMessageType::UserSessionDeletedEvent};

}  // namespace

class UserSessionInfoWatcherTest : public SessionServerFixture
{
protected:
    // The session events the client has received so far, in order.
    static QList<QSharedPointer<client_server_protocol::NetworkMessage>> sessionEventMessages(
        const test_support::CalyteTestClient* client)
    {
        QList<QSharedPointer<client_server_protocol::NetworkMessage>> messages;
        for (const auto& message : client->messages()) {
            if (kSessionEventTypes.contains(message->type()))
                messages.append(message);
        }
        return messages;
    }

    // Types alone, in the same order and positions as sessionEventMessages(), so an index taken
    // from one list fits the other.
    static QList<NetworkMessageType> sessionEvents(const test_support::CalyteTestClient* client)
    {
        QList<NetworkMessageType> types;
        for (const auto& message : sessionEventMessages(client))
            types.append(message->type());
        return types;
    }
};

TEST_F(UserSessionInfoWatcherTest, LoginTellsTheNewSessionAndTheUsersOtherSessionsCreatedThenChanged)
{
    startServer();
    Client other = bind(createSession(1, ClientType::Windows));
    Client stranger = bind(createSession(2, ClientType::Windows));
    Client fresh = connectClient();
    // The binding of its own session told it first.
    ASSERT_TRUE(waitFor([&] { return sessionEvents(other.client).size() >= 1; }));
    // The event of its own binding is already in the list; counting from here leaves it out.
    const qsizetype otherBefore = sessionEvents(other.client).size();

    // A login creates the session and binds the connection in one turn.
    UserSession* session = createSession(1, ClientType::Web);
    // Follows the creation without an event loop run in between, so the created event can already
    // carry the address of the connection.
    fresh.connection->setUserSessionId(session->userSessionId());

    // The fresh client had no session before and counts from 0, while the other one counts from
    // its mark.
    const QList<std::pair<Client*, qsizetype>> recipients = {{&fresh, 0}, {&other, otherBefore}};
    for (const auto& recipient : recipients) {
        Client* client = recipient.first;
        const qsizetype before = recipient.second;
        ASSERT_TRUE(waitFor([&] { return sessionEvents(client->client).size() >= before + 2; }));
        // Gives a surplus third event time to arrive, which the exact size check below would then
        // catch.
        processEventsFor(50);
        const auto events = sessionEventMessages(client->client).mid(before);
        ASSERT_EQ(events.size(), 2);
        // The types are asserted before the messages are cast, because staticCast does not check
        // them.
        ASSERT_EQ(events[0]->type(), NetworkMessageType::UserSessionCreatedEvent);
        ASSERT_EQ(events[1]->type(), NetworkMessageType::UserSessionInfoChangedEvent);
        for (const UserSessionInfo& info : {events[0].staticCast<UserSessionCreatedEvent>()->userSessionInfo(),
                                            events[1].staticCast<UserSessionInfoChangedEvent>()->userSessionInfo()}) {
            EXPECT_EQ(info.userSessionIdHash(), session->userSessionIdHash());
            EXPECT_EQ(info.clientIpV4Address(), kLoopback);
            EXPECT_EQ(info.clientType(), ClientType::Web);
            EXPECT_EQ(info.userSessionCreatedUtcInMillis(), session->createdUtcMillis());
        }
    }
    processEventsFor(50);
    // Only the created type is looked for, since user 2's client may hold a changed event from its
    // own binding.
    EXPECT_FALSE(receivedTypes(stranger.client).contains(NetworkMessageType::UserSessionCreatedEvent));
}

TEST_F(UserSessionInfoWatcherTest, SessionCreatedAndDeletedInOneTurnGivesOnlyTheDeletedEvent)
{
    startServer();
    Client other = bind(createSession(1, ClientType::Windows));
    ASSERT_TRUE(waitFor([&] { return sessionEvents(other.client).size() >= 1; }));
    const qsizetype before = sessionEvents(other.client).size();

    UserSession* session = createSession(1, ClientType::Web);
    // Copied while the session exists, because the deleted event is compared with it after the
    // object is gone.
    const QByteArray idHash = session->userSessionIdHash();
    delete session;

    const auto deleted = other.client->waitFor<UserSessionDeletedEvent>();
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->userSessionIdHash(), idHash);
    processEventsFor(50);
    // An exact list of one entry also rules out a created or changed event that arrives late.
    EXPECT_EQ(sessionEvents(other.client).mid(before),
              QList<NetworkMessageType>{NetworkMessageType::UserSessionDeletedEvent});
}

TEST_F(UserSessionInfoWatcherTest, DesktopSessionLosingItsLastConnectionIsChangedWithoutAddressThenDeleted)
{
    startServer();
    Client other = bind(createSession(1, ClientType::Windows));
    UserSession* desktop = createSession(1, ClientType::MacOS);
    const QByteArray idHash = desktop->userSessionIdHash();
    Client leaving = bind(desktop);
    // Its own binding, then the created and the changed event of the desktop session.
    ASSERT_TRUE(waitFor([&] { return sessionEvents(other.client).size() >= 3; }));
    // The mark must come after all three events, or a late one from the setup would be counted as
    // a result of the disconnect.
    const qsizetype before = sessionEvents(other.client).size();

    // Closed from the client's side, so the server has to notice the loss itself and the test does
    // not delete the session.
    leaving.client->socket()->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return sessionEvents(other.client).size() >= before + 2; }));
    processEventsFor(50);
    EXPECT_EQ(sessionEvents(other.client).mid(before),
              QList<NetworkMessageType>(
                  {NetworkMessageType::UserSessionInfoChangedEvent, NetworkMessageType::UserSessionDeletedEvent}));
    // The changed event is the last entry but one and the deleted event the last, in line with the
    // order checked above.
    const auto messages = sessionEventMessages(other.client);
    const auto changed = messages[messages.size() - 2].staticCast<UserSessionInfoChangedEvent>();
    const auto deleted = messages.last().staticCast<UserSessionDeletedEvent>();
    EXPECT_EQ(changed->userSessionInfo().userSessionIdHash(), idHash);
    // Address 0 stands for a session without a connection; a connected client here would show the
    // loopback address.
    EXPECT_EQ(changed->userSessionInfo().clientIpV4Address(), 0u);
    EXPECT_EQ(deleted->userSessionIdHash(), idHash);
}
