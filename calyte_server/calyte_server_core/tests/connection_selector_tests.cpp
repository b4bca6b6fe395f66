/*
 * Checks which connections a selector picks for a user, a room or the observers of a user, and how
 * requests for a data sync are merged into single events. Sessions and connections are made
 * through the shared server fixture once users, rooms and relations are stored. The selector's
 * answers are compared directly, while the sender is judged by the messages its clients have
 * received, so those tests must let the event loop run between the calls.
 */
#include "ConnectionSelector.h"
#include "DataSyncRequiredEvent.h"
#include "DataSyncRequiredEventSender.h"
#include "SessionServerFixture.h"
#include "Storage.h"
#include "TestUtil.h"
#include "User.h"
#include "UserDao.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

#include <QElapsedTimer>
#include <algorithm>

using client_server_protocol::NetworkMessageType;
using test_support::CalyteTestClient;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

// The count covers the messages the client holds since it connected, so it only shows a second
// event as a total of 2.
int dataSyncEventCount(const CalyteTestClient* client)
{
    int count = 0;
    for (const auto& message : client->messages())
        count += message->type() == NetworkMessageType::DataSyncRequiredEvent ? 1 : 0;
    return count;
}

// Works on its own copy and orders it by the elements' values, which makes two lists comparable
// when their order is not part of the check.
TcpConnectionList sorted(TcpConnectionList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

}  // namespace

using ConnectionSelectorTest = SessionServerFixture;

TEST_F(ConnectionSelectorTest, SelectionsGiveOneConnectionPerSessionTheLatestBoundInTheirOrders)
{
    storeUsers({4});
    // User 3 becomes an administrator and gets no room relation here, so its connection can turn
    // up among the observers only through that flag.
    storage()->userDao()->insertOrReplaceUser(
        User(3, QStringLiteral("admin"), QStringLiteral("hash"), UserStatus::Active, true, UserProperties(), 10, 20));
    storeRooms({10, 20});
    storeRelation(1, 10);
    storeRelation(2, 10);
    storeRelation(2, 20);
    startServer();

    UserSession* desktop = createSession(1, ClientType::Windows);
    // Two connections share one session. The one bound last has to be chosen, and the older one
    // must not appear beside it.
    const Client older = bind(desktop);
    const Client latest = bind(desktop);
    UserSession* mobile = createSession(1, ClientType::Android, QStringLiteral("device"));
    const Client phone = bind(mobile);
    // This session has no connection, so user 2 adds nothing to the selections below, although it
    // belongs to both rooms.
    createSession(2, ClientType::iOS, QStringLiteral("device"));
    const Client admin = bind(createSession(3, ClientType::LinuxDesktop));
    // Bound to an id the pool does not hold.
    const Client stray = connectClient();
    stray.connection->setUserSessionId(UserSessionUtil::generateUserSessionId());

    const ConnectionSelector selector(m_server.get());
    EXPECT_EQ(selector.findConnectionByUserSessionId(desktop->userSessionId()), latest.connection);
    EXPECT_EQ(selector.findConnectionByUserSessionId(stray.connection->userSessionId()), nullptr);
    // Compared without sorting: the phone comes first although the desktop session was created
    // earlier, so the order is part of what is checked.
    EXPECT_EQ(selector.connectionsByUserId(1), TcpConnectionList({phone.connection, latest.connection}));
    EXPECT_TRUE(selector.connectionsByUserId(2).isEmpty());
    // The ids are passed as 3, 1, 2, yet user 1's connections are expected before the
    // administrator's.
    EXPECT_EQ(selector.connectionsByUserIds({3, 1, 2}),
              TcpConnectionList({phone.connection, latest.connection, admin.connection}));
    EXPECT_EQ(selector.connectionsByRoomId(10), TcpConnectionList({phone.connection, latest.connection}));
    EXPECT_TRUE(selector.connectionsByRoomId(20).isEmpty());
    EXPECT_EQ(selector.connectionsByMutualRooms(2), TcpConnectionList({phone.connection, latest.connection}));
    EXPECT_EQ(selector.connectionsOfObservingUsers(2),
              TcpConnectionList({phone.connection, latest.connection, admin.connection}));
    // A user without rooms is still observed by every administrator.
    EXPECT_EQ(selector.connectionsOfObservingUsers(4), TcpConnectionList({admin.connection}));
    EXPECT_EQ(sorted(selector.connectionForEveryUserSession()),
              sorted({latest.connection, phone.connection, admin.connection}));
    EXPECT_EQ(selector.connectionsByClientType(ClientType::Windows), TcpConnectionList({latest.connection}));
    EXPECT_FALSE(selector.connectionForEveryUserSession().contains(older.connection));
}

TEST_F(ConnectionSelectorTest, DataSyncRequestsMergeIntoOneEventPerConnectionAfterThePause)
{
    storeUsers({4});
    startServer();
    QList<Client> notified;
    notified << bind(createSession(1, ClientType::Windows)) << bind(createSession(1, ClientType::Web))
             << bind(createSession(2, ClientType::Windows)) << bind(createSession(3, ClientType::iOS, "device"));
    const Client bystander = bind(createSession(4, ClientType::Windows));
    auto* sender = new DataSyncRequiredEventSender(m_server.get(), m_server.get());

    // An empty set of users must not be taken as a request to notify everybody.
    sender->sendToUsers({});
    processEventsFor(200);
    EXPECT_EQ(dataSyncEventCount(bystander.client), 0);

    sender->sendToUsers({1, 2});
    processEventsFor(50);
    // User 2 is named by both calls and must still get one event. The clock starts here because
    // the pause is counted from the latest request.
    sender->sendToUsers({2, 3});
    QElapsedTimer sinceSecondCall;
    sinceSecondCall.start();
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(notified.begin(), notified.end(),
                           [](const Client& c) { return dataSyncEventCount(c.client) > 0; });
    }));
    // The shared coarse timer fires up to about 25 ms early.
    EXPECT_GE(sinceSecondCall.elapsed(), 70);
    // A second, late event would need time to arrive, so the totals are read only after a further
    // wait.
    processEventsFor(250);
    for (const Client& client : notified)
        EXPECT_EQ(dataSyncEventCount(client.client), 1);
    EXPECT_EQ(dataSyncEventCount(bystander.client), 0);
}

TEST_F(ConnectionSelectorTest, SteadyDataSyncRequestsCannotHoldTheNoticeBackBeyondTheMaximumDelay)
{
    m_intervals.dataSyncMaxDelayMillis = 300;
    startServer();
    const Client client = bind(createSession(1, ClientType::Windows));
    auto* sender = new DataSyncRequiredEventSender(m_server.get(), m_server.get());

    QElapsedTimer sinceFirstCall;
    sinceFirstCall.start();
    qint64 arrival = -1;
    // A request every 50 ms for a second: shorter gaps than the merge interval throughout.
    while (sinceFirstCall.elapsed() < 1000) {
        // Each request comes before the pause of the previous one is over. Without the maximum,
        // the first event could come only after the loop, past 1000 ms and so beyond the 700 ms
        // limit.
        sender->sendToUsers({1});
        processEventsFor(50);
        if (arrival < 0 && dataSyncEventCount(client.client) > 0)
            arrival = sinceFirstCall.elapsed();
    }
    ASSERT_GE(arrival, 0);
    // The lower bound leaves 50 ms below the 300 ms maximum for a timer that fires early.
    EXPECT_GE(arrival, 250);
    EXPECT_LT(arrival, 700);
}
