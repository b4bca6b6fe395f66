/*
 * Runs a test server with several clients and checks what it answers and sends about presence,
 * intercom summaries and remote control grants. A test changes a session, or its remote control
 * keeper, directly on the server, lets the event loop run, and then compares message counts and
 * contents client by client. The counts are running totals for a client's connection, so an
 * expected list builds on the one before it. Rooms, relations and extra users that a test needs
 * from the outset are stored before startServer(), and a client is bound to a session before it is
 * expected to receive events.
 */
#include "FanOutFixture.h"
#include "IntercomSummaryManager.h"
#include "LogCapture.h"
#include "PresenceStatusChangedEvent.h"
#include "PresenceStatusManager.h"
#include "RemoteControlAccessKeeper.h"
#include "RemoteControlEnabledEvent.h"
#include "TestUtil.h"
#include "UserIntercomSummaryChangedEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

#include <functional>

using namespace client_server_protocol;
using test_support::processEventsFor;
using test_support::waitFor;

// Adds short ways to the two managers and a compact form of the grant events, so that a whole
// sequence of grants can be compared in one assertion.
class PresenceIntercomRemoteControlTest : public FanOutFixture
{
protected:
    PresenceStatusManager* presence() const { return m_server->presenceStatusManager(); }
    IntercomSummaryManager* intercom() const { return m_server->intercomSummaryManager(); }

    // Reduces a client's RemoteControlEnabledEvent messages to pairs of room id and permitted
    // users, in the order messagesOf gives them. An empty user list is a withdrawal: {9, {}} means
    // that room 9 no longer has a permitted user. The allower is not part of the pair, so tests
    // check it separately.
    static QList<std::pair<qint64, QList<qint64>>> grants(const Client& client)
    {
        QList<std::pair<qint64, QList<qint64>>> result;
        for (const auto& event : messagesOf<RemoteControlEnabledEvent>(client))
            result.append({event->roomId(), event->enabledUserIds().toList()});
        return result;
    }
};

// Table test: each row prepares its own user and names the status that must result from the user's
// sessions, idle flags, chosen status and intercom activity. To add a rule, add a row; rows do not
// depend on one another because no user id is used twice.
TEST_F(PresenceIntercomRemoteControlTest, FinalPresenceStatusRules)
{
    startServer();
    struct Row
    {
        const char* name;
        // Called with a user that is stored but has no session yet, so a row creates the sessions
        // it needs.
        std::function<void(qint64 userId)> setUp;
        PresenceStatus expected;
    };
    // Holds the bound clients until the test ends instead of dropping each one when the helper
    // returns.
    std::vector<Client> clients;
    // Creates a new connected Windows session on each call, so calling it twice in one row gives
    // the user two sessions.
    const auto desktop = [&](qint64 userId) {
        UserSession* session = createSession(userId, ClientType::Windows);
        clients.push_back(bind(session));
        return session;
    };
    const QList<Row> rows = {
        {"no session", [](qint64) {}, PresenceStatus::Offline},
        {"connected", [&](qint64 userId) { desktop(userId); }, PresenceStatus::Available},
        {"chose Sleeping",
         [&](qint64 userId) {
             desktop(userId);
             presence()->setUserDefinedPresenceStatus(userId, PresenceStatus::Sleeping);
         },
         PresenceStatus::Sleeping},
        {"chose Offline",
         [&](qint64 userId) {
             desktop(userId);
             presence()->setUserDefinedPresenceStatus(userId, PresenceStatus::Offline);
         },
         PresenceStatus::Offline},
        {"chose Available while idle",
         [&](qint64 userId) {
             desktop(userId)->setIdleState(true);
             // Choosing Available does not hide idleness: the result is Away, whereas a chosen
             // Sleeping or Offline in the rows above replaces the computed status.
             presence()->setUserDefinedPresenceStatus(userId, PresenceStatus::Available);
         },
         PresenceStatus::Away},
        {"mobile without connection",
         [&](qint64 userId) { createSession(userId, ClientType::Android, QStringLiteral("token")); },
         PresenceStatus::Away},
        {"idle desktop beside a browser session without connection",
         [&](qint64 userId) {
             desktop(userId)->setIdleState(true);
             // This session has no connection and still lifts the user from Away to Available,
             // because it is not idle. The Android session in the row above, also without a
             // connection, yields only Away.
             createSession(userId, ClientType::Web);
         },
         PresenceStatus::Available},
        {"receives intercom audio",
         [&](qint64 userId) {
             // The room lists after the user id are, in order, rooms listened to, rooms streamed
             // to and rooms whose camera is watched. Listening alone is enough for BusyMeeting.
             desktop(userId)->setUserIntercomSummary(UserIntercomSummary(userId, {kRoomId}, {}, {}, {}));
         },
         PresenceStatus::BusyMeeting},
        {"streams intercom audio while another session is idle",
         [&](qint64 userId) {
             // Two different sessions: the first is idle, the second streams. The intercom
             // activity of one outweighs the idle flag of the other.
             desktop(userId)->setIdleState(true);
             desktop(userId)->setUserIntercomSummary(UserIntercomSummary(userId, {}, {kRoomId}, {}, {}));
         },
         PresenceStatus::BusyMeeting},
        {"only watches an intercom camera",
         [&](qint64 userId) {
             // Watching a camera does not count as being in a meeting, so the status stays
             // Available.
             desktop(userId)->setUserIntercomSummary(UserIntercomSummary(userId, {}, {}, {kRoomId}, {}));
         },
         PresenceStatus::Available},
    };
    // Incremented before use, so the first row gets user 101, away from the low ids the other
    // tests work with.
    qint64 userId = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ++userId;
        storeUsers({userId});
        row.setUp(userId);
        // Status refreshes are deferred to the event loop, so it has to run before the result is
        // read.
        processEventsFor(100);
        EXPECT_EQ(presence()->finalPresenceStatusByUserId(userId), row.expected);
    }
}

// Checks that a status change is worked out on a later pass of the event loop, reaches both a user
// who shares a room with the changed user and an administrator who does not, and is sent once
// however many triggers led to it.
TEST_F(PresenceIntercomRemoteControlTest, ChangesReachObserversOnTheNextPassOncePerChange)
{
    startServer();
    const Client member = bind(createSession(2, ClientType::Windows));
    // The administrator shares no room with user 1.
    const Client admin = bind(createSession(3, ClientType::Windows));
    processEventsFor(100);
    // Connecting the observers may itself have produced presence events, so later expectations are
    // written relative to these totals.
    const int memberBefore = countOf(member, NetworkMessageType::PresenceStatusChangedEvent);
    const int adminBefore = countOf(admin, NetworkMessageType::PresenceStatusChangedEvent);

    // A login creates the session and binds its connection in one turn.
    const Client own = connectClient();
    // No event processing happens between creating the session and binding it, so the observers
    // are told of one change, straight to Available, and not of a state in between.
    UserSession* session = createSession(1, ClientType::Windows);
    own.connection->setUserSessionId(session->userSessionId());
    ASSERT_TRUE(waitForCounts({member, admin}, NetworkMessageType::PresenceStatusChangedEvent,
                              {memberBefore + 1, adminBefore + 1}));
    EXPECT_EQ(messagesOf<PresenceStatusChangedEvent>(admin).last()->presenceStatuses(),
              (QMap<qint64, PresenceStatus>{{1, PresenceStatus::Available}}));

    // Two triggers in one turn: two refreshes, one event.
    session->setIdleState(true);
    presence()->setUserDefinedPresenceStatus(1, PresenceStatus::Available);
    // The event loop has not run since the two triggers, so the manager still answers with the old
    // status. Reading Away here would mean that the refresh had become immediate.
    EXPECT_EQ(presence()->finalPresenceStatusByUserId(1), PresenceStatus::Available);
    ASSERT_TRUE(waitForCounts({member, admin}, NetworkMessageType::PresenceStatusChangedEvent,
                              {memberBefore + 2, adminBefore + 2}));
    // The idle flag prevails over the chosen Available, as in the table of the previous test.
    EXPECT_EQ(messagesOf<PresenceStatusChangedEvent>(member).last()->presenceStatuses().value(1), PresenceStatus::Away);

    // A connection bound to an id the pool does not hold: the log shows only the id's size.
    test_support::LogCapture log;
    // No session is created with this id, so binding a connection to it makes the pool lookup fail
    // and log.
    const QByteArray strayId = UserSessionUtil::generateUserSessionId();
    const Client stray = connectClient();
    stray.connection->setUserSessionId(strayId);
    processEventsFor(50);
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("UserSession not found by userSessionId 32")));
    // Both the hex and the Base64 form are searched for, since the raw bytes could reach a log
    // line in either encoding.
    for (const QString& message : log.messages()) {
        EXPECT_FALSE(message.contains(QString::fromLatin1(strayId.toHex())));
        EXPECT_FALSE(message.contains(QString::fromLatin1(strayId.toBase64())));
    }
}

// Checks that a user's summary is the union over that user's sessions, and that changes to it go
// to the user and to those who share a room. Users 1 and 2 have both the fixture's room and room
// 11 in common, so the counts also show that two mutual rooms do not double an event.
TEST_F(PresenceIntercomRemoteControlTest, MergedIntercomSummaryOfTheUsersSessionsGoesToUsersWithMutualRooms)
{
    storeRooms({11});
    storeRelation(1, 11);
    storeRelation(2, 11);
    startServer();
    const Client observer = bind(createSession(2, ClientType::Windows));
    const Client stranger = bind(createSession(3, ClientType::Windows));
    UserSession* streaming = createSession(1, ClientType::Windows);
    // Never bound to a connection, yet its part of the summary counts as much as that of the
    // connected session.
    UserSession* watching = createSession(1, ClientType::Android, QStringLiteral("token"));
    const Client own = bind(streaming);
    processEventsFor(100);

    streaming->setUserIntercomSummary(UserIntercomSummary(1, {}, {5}, {}, {}));
    watching->setUserIntercomSummary(UserIntercomSummary(1, {}, {}, {7}, {}));
    const UserIntercomSummary merged(1, {}, {5}, {7}, {});
    // Read without running the event loop in between: the merge of streamed room 5 and watched
    // room 7 is available at once.
    EXPECT_EQ(intercom()->userIntercomSummaryByUserId(1), merged);
    // Two summary changes give two events each for the observer and for user 1's own client, and
    // none for user 3, who shares no room.
    ASSERT_TRUE(waitForCounts({observer, own, stranger}, NetworkMessageType::UserIntercomSummaryChangedEvent, {2, 2, 0}));
    EXPECT_EQ(messagesOf<UserIntercomSummaryChangedEvent>(observer).last()->userIntercomSummary(), merged);

    // The same summary again sends nothing.
    watching->setUserIntercomSummary(UserIntercomSummary(1, {}, {}, {7}, {}));
    EXPECT_TRUE(waitForCounts({observer}, NetworkMessageType::UserIntercomSummaryChangedEvent, {2}));

    // Ending the session takes its streamed room 5 out of the merge; room 7, from the session that
    // remains, stays.
    delete streaming;
    ASSERT_TRUE(waitForCounts({observer}, NetworkMessageType::UserIntercomSummaryChangedEvent, {3}));
    EXPECT_EQ(messagesOf<UserIntercomSummaryChangedEvent>(observer).last()->userIntercomSummary(),
              UserIntercomSummary(1, {}, {}, {7}, {}));
    // A user without sessions gets an empty summary that still carries the requested id.
    EXPECT_EQ(intercom()->userIntercomSummaryByUserId(9), UserIntercomSummary(9, {}, {}, {}, {}));
}

// Follows one sharer's grants through granting, changing, repeating, withdrawing and the end of
// the session. An event goes to users in the new set and to users dropped from the old one; the
// latter get an empty list.
TEST_F(PresenceIntercomRemoteControlTest, RemoteControlGrantsAreSentChangedAndWithdrawn)
{
    storeUsers({4});
    startServer();
    // The sharing session has no connection of its own; granting does not depend on one.
    UserSession* sharing = createSession(1, ClientType::Windows);
    const Client user2 = bind(createSession(2, ClientType::Windows));
    const Client user3 = bind(createSession(3, ClientType::Windows));
    const Client user4 = bind(createSession(4, ClientType::Windows));
    const QList<Client> receivers = {user2, user3, user4};
    RemoteControlAccessKeeper* keeper = sharing->remoteControlAccessKeeper();
    using Grants = QList<std::pair<qint64, QList<qint64>>>;

    keeper->setRemoteControlEnabled(9, {2, 3});
    ASSERT_TRUE(waitForCounts(receivers, NetworkMessageType::RemoteControlEnabledEvent, {1, 1, 0}));
    keeper->setRemoteControlEnabled(9, {3, 4});
    // Going from {2, 3} to {3, 4}, user 2 is told of the withdrawal while users 3 and 4 get the
    // new set, so the totals move from 1, 1, 0 to 2, 2, 1.
    ASSERT_TRUE(waitForCounts(receivers, NetworkMessageType::RemoteControlEnabledEvent, {2, 2, 1}));
    // The user comes first and the room second; both are plain integers, so swapped arguments
    // would still compile.
    EXPECT_TRUE(keeper->isRemoteControlEnabledForUserInRoom(4, 9));
    EXPECT_FALSE(keeper->isRemoteControlEnabledForUserInRoom(2, 9));
    // Neither a repeated identical set nor disabling a room without a grant sends an event, so the
    // totals stay as they were.
    keeper->setRemoteControlEnabled(9, {3, 4});
    keeper->disableRemoteControlForRoom(8);
    EXPECT_TRUE(waitForCounts(receivers, NetworkMessageType::RemoteControlEnabledEvent, {2, 2, 1}));
    // An empty set withdraws the room. Only users 3 and 4 still held the grant, so user 2's total
    // stays at 2.
    keeper->setRemoteControlEnabled(9, {});
    ASSERT_TRUE(waitForCounts(receivers, NetworkMessageType::RemoteControlEnabledEvent, {2, 3, 2}));
    EXPECT_EQ(grants(user2), (Grants{{9, {2, 3}}, {9, {}}}));
    EXPECT_EQ(grants(user3), (Grants{{9, {2, 3}}, {9, {3, 4}}, {9, {}}}));
    EXPECT_EQ(grants(user4), (Grants{{9, {3, 4}}, {9, {}}}));
    for (const auto& event : messagesOf<RemoteControlEnabledEvent>(user3))
        EXPECT_EQ(event->allowerUserId(), 1);

    // The end of the sharing session withdraws every room.
    keeper->setRemoteControlEnabled(9, {3});
    keeper->setRemoteControlEnabled(12, {3, 4});
    ASSERT_TRUE(waitForCounts(receivers, NetworkMessageType::RemoteControlEnabledEvent, {2, 5, 3}));
    // One withdrawal is sent per room and permitted user: user 3 held rooms 9 and 12 and goes from
    // 5 to 7, user 4 held only room 12 and goes from 3 to 4. The keeper was obtained from this
    // session and is not used after this point.
    delete sharing;
    ASSERT_TRUE(waitForCounts(receivers, NetworkMessageType::RemoteControlEnabledEvent, {2, 7, 4}));
    // Skips the five events already received, leaving the two withdrawals, room 9 before room 12.
    EXPECT_EQ(grants(user3).mid(5), (Grants{{9, {}}, {12, {}}}));
    EXPECT_EQ(grants(user4).last(), (std::pair<qint64, QList<qint64>>{12, {}}));
}

// Checks that a grant made before a session existed is sent when that session connects, and only
// to sessions of a permitted user.
TEST_F(PresenceIntercomRemoteControlTest, APermittedUsersNewSessionLearnsTheGrant)
{
    startServer();
    UserSession* sharing = createSession(1, ClientType::Windows);
    const Client older = bind(createSession(3, ClientType::Windows));
    sharing->remoteControlAccessKeeper()->setRemoteControlEnabled(9, {3});
    // Meant for user 2, so it must not show up among the events of user 3's sessions.
    sharing->remoteControlAccessKeeper()->setRemoteControlEnabled(12, {2});
    ASSERT_TRUE(waitForCounts({older}, NetworkMessageType::RemoteControlEnabledEvent, {1}));

    // A login creates the session and binds its connection in one turn.
    const Client fresh = connectClient();
    const Client unpermitted = connectClient();
    fresh.connection->setUserSessionId(createSession(3, ClientType::Android, QStringLiteral("t"))->userSessionId());
    unpermitted.connection->setUserSessionId(createSession(4, ClientType::Windows)->userSessionId());
    // The older session's total rises from 1 to 2 as well: the grant is sent again to the user's
    // sessions, not just to the new one. A client therefore has to accept a grant it already
    // knows.
    ASSERT_TRUE(waitForCounts({fresh, older, unpermitted}, NetworkMessageType::RemoteControlEnabledEvent, {1, 2, 0}));
    const auto learned = messagesOf<RemoteControlEnabledEvent>(fresh).first();
    EXPECT_EQ(learned->roomId(), 9);
    EXPECT_EQ(learned->enabledUserIds(), FlatSet<qint64>({3}));
    EXPECT_EQ(learned->allowerUserId(), 1);
}

// Sessions begin in the order of users 1, 5, 2, but grants are made in the order 2, 1, 5.
// Receiving user 1's grant before user 2's shows that the order follows the sessions and not the
// grants.
TEST_F(PresenceIntercomRemoteControlTest, ANewSessionLearnsTheGrantsOfEverySharerInTheOrderTheirSessionsBegan)
{
    startServer();
    UserSession* first = createSession(1, ClientType::Windows);
    UserSession* withdrawn = createSession(5, ClientType::Windows);
    UserSession* second = createSession(2, ClientType::Windows);
    second->remoteControlAccessKeeper()->setRemoteControlEnabled(20, {3});
    first->remoteControlAccessKeeper()->setRemoteControlEnabled(10, {3, 4});
    withdrawn->remoteControlAccessKeeper()->setRemoteControlEnabled(30, {3});
    // Replaces {3} with {4} before user 3 connects, so the new session must learn nothing about
    // room 30 and receives two events instead of three.
    withdrawn->remoteControlAccessKeeper()->setRemoteControlEnabled(30, {4});

    const Client fresh = connectClient();
    fresh.connection->setUserSessionId(createSession(3, ClientType::Windows)->userSessionId());
    ASSERT_TRUE(waitForCounts({fresh}, NetworkMessageType::RemoteControlEnabledEvent, {2}));
    const auto learned = messagesOf<RemoteControlEnabledEvent>(fresh);
    EXPECT_EQ(learned.at(0)->allowerUserId(), 1);
    EXPECT_EQ(learned.at(0)->roomId(), 10);
    EXPECT_EQ(learned.at(1)->allowerUserId(), 2);
    EXPECT_EQ(learned.at(1)->roomId(), 20);

    // The end of the first sharer withdraws its grant from the new session; the other still holds.
    delete first;
    ASSERT_TRUE(waitForCounts({fresh}, NetworkMessageType::RemoteControlEnabledEvent, {3}));
    EXPECT_EQ(grants(fresh).last(), (std::pair<qint64, QList<qint64>>{10, {}}));
    const Client later = connectClient();
    later.connection->setUserSessionId(createSession(3, ClientType::Android, QStringLiteral("t"))->userSessionId());
    // A session that connects after the first sharer has ended learns one grant, that of user 2;
    // the ended session leaves nothing behind to be announced.
    ASSERT_TRUE(waitForCounts({later}, NetworkMessageType::RemoteControlEnabledEvent, {1}));
    EXPECT_EQ(messagesOf<RemoteControlEnabledEvent>(later).first()->allowerUserId(), 2);
}

// Builds a keeper directly on an id that belongs to no session. The grant is still delivered, with
// -1 as the allower because no user can be found for the id.
TEST_F(PresenceIntercomRemoteControlTest, AKeeperWhoseSessionIsGoneGrantsAsUserMinusOne)
{
    startServer();
    const Client user2 = bind(createSession(2, ClientType::Windows));
    const QByteArray goneId = UserSessionUtil::generateUserSessionId();
    RemoteControlAccessKeeper keeper(m_server.get(), goneId);
    keeper.setRemoteControlEnabled(9, {2});
    ASSERT_TRUE(waitForCounts({user2}, NetworkMessageType::RemoteControlEnabledEvent, {1}));
    EXPECT_EQ(messagesOf<RemoteControlEnabledEvent>(user2).first()->allowerUserId(), -1);
}
