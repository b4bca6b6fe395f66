/*
 * Exercises the session pool of a started server: its lookups by id, id hash, user, client type
 * and room, and the signals it sends around a session's creation, the loss of its last connection
 * and its end. Sessions come from createSession() after startServer(), while rooms and relations
 * are stored before it. Slots connected to the pool record what the lookups return at the moment
 * of the signal, and the tests read those records once the triggering call or wait is over. Lists
 * are compared in order, except by client type, where both sides are sorted first.
 */
#include "Engine.h"
#include "SessionServerFixture.h"
#include "Storage.h"
#include "TcpConnectionPool.h"
#include "TestUtil.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionSnapshotDao.h"

#include <QPointer>

using test_support::waitFor;

using UserSessionPoolTest = SessionServerFixture;

TEST_F(UserSessionPoolTest, NewSessionIsIndexedBeforeItsAnnouncementAndUsersListTheirSessionsNewestFirst)
{
    startServer();
    // Stays false if the signal is not emitted at all, so the check after createSession() covers
    // both the announcement and the indexing before it.
    bool foundEverywhereWhenAnnounced = false;
    QObject::connect(pool(), &UserSessionPool::userSessionCreated, pool(), [&](UserSession* session) {
        foundEverywhereWhenAnnounced =
            pool()->findUserSessionByUserSessionId(session->userSessionId()) == session
            && pool()->findUserSessionByUserSessionIdHash(session->userSessionIdHash()) == session
            && pool()->userSessionsByUserId(session->userId()).contains(session);
    });
    UserSession* first = createSession(1, ClientType::Windows);
    EXPECT_TRUE(foundEverywhereWhenAnnounced);
    EXPECT_TRUE(first->udpCryptKey().isEmpty());
    UserSession* middle = createSession(1, ClientType::Web);
    UserSession* last = createSession(1, ClientType::Windows);
    UserSession* other = createSession(2, ClientType::Windows);

    // Within one user the newest session comes first. Across users the order follows the ascending
    // user id and not the argument: {2, 1} still lists the three sessions of user 1 before the one
    // of user 2.
    EXPECT_EQ(pool()->userSessionsByUserId(1), QList<UserSession*>({last, middle, first}));
    EXPECT_EQ(pool()->userSessionsByUserIds({2, 1}), QList<UserSession*>({last, middle, first, other}));
    EXPECT_EQ(pool()->userSessionCount(), 4);
    QList<UserSession*> windows = pool()->userSessionsByClientType(ClientType::Windows);
    // No order is promised by client type, so both lists are sorted by pointer value and compared
    // as sets.
    std::sort(windows.begin(), windows.end());
    QList<UserSession*> expectedWindows = {first, last, other};
    std::sort(expectedWindows.begin(), expectedWindows.end());
    EXPECT_EQ(windows, expectedWindows);
    EXPECT_TRUE(pool()->userSessionsByUserId(3).isEmpty());
    EXPECT_EQ(pool()->findUserSessionByUserSessionId(QByteArray(32, 'x')), nullptr);

    // Deleting the object is enough to end a session; the pool must drop it from its lists and its
    // count without a further call.
    delete middle;
    EXPECT_EQ(pool()->userSessionsByUserId(1), QList<UserSession*>({last, first}));
    EXPECT_EQ(pool()->userSessionCount(), 3);
}

TEST_F(UserSessionPoolTest, SessionsByRoomsListASharedMemberOnceAtTheLowerRoom)
{
    storeRooms({10, 20});
    // Users 2 and 3 are in room 10, users 1 and 2 in room 20, so user 2 is the shared member.
    storeRelation(3, 10);
    storeRelation(2, 10);
    storeRelation(2, 20);
    storeRelation(1, 20);
    startServer();
    UserSession* one = createSession(1, ClientType::Windows);
    UserSession* twoOld = createSession(2, ClientType::Windows);
    UserSession* twoNew = createSession(2, ClientType::Web);
    UserSession* three = createSession(3, ClientType::Windows);

    // Rooms are taken in ascending order whatever the argument says. Room 10 yields user 2 with
    // both sessions, newest first, then user 3; room 20 adds just user 1, since user 2 is already
    // listed.
    EXPECT_EQ(pool()->userSessionsByRoomIds({20, 10}), QList<UserSession*>({twoNew, twoOld, three, one}));
    EXPECT_EQ(pool()->userSessionsByRoomIds({20}), QList<UserSession*>({one, twoNew, twoOld}));
    EXPECT_TRUE(pool()->userSessionsByRoomIds({30}).isEmpty());
}

TEST_F(UserSessionPoolTest, ListenersOfTheEndStillFindTheSessionWhichIsGoneRightAfter)
{
    startServer();
    UserSession* session = createSession(1, ClientType::Windows);
    // Copied now, because the lookups after the delete need them when the session can no longer be
    // asked.
    const QByteArray id = session->userSessionId();
    const QByteArray idHash = session->userSessionIdHash();
    bool foundDuring = false;
    QObject::connect(pool(), &UserSessionPool::userSessionIsAboutToBeDestroyed, pool(), [&](UserSession* ending) {
        foundDuring = pool()->findUserSessionByUserSessionId(id) == ending
                      && pool()->findUserSessionByUserSessionIdHash(idHash) == ending
                      && pool()->userSessionsByUserId(1) == QList<UserSession*>({ending});
    });
    delete session;
    EXPECT_TRUE(foundDuring);
    EXPECT_EQ(pool()->findUserSessionByUserSessionId(id), nullptr);
    EXPECT_EQ(pool()->findUserSessionByUserSessionIdHash(idHash), nullptr);
    EXPECT_TRUE(pool()->userSessionsByUserId(1).isEmpty());
}

TEST_F(UserSessionPoolTest, OnlyTheLastOfTwoConnectionsSignalsItsLossBeforeTheSessionHandlesIt)
{
    startServer();
    // The device token keeps this mobile session alive without a connection, so it can still be
    // read after both clients have gone.
    UserSession* session = createSession(1, ClientType::iOS, QStringLiteral("device"));
    // Settings which are not null serve as a marker: the session resets them when it handles the
    // loss, so the slot can tell whether it runs before or after that.
    session->setUserSessionDiagnosticSettings(UserSessionDiagnosticSettings(true, false, false));
    Client first = bind(session);
    Client second = bind(session);
    QList<bool> settingsResetWhenSignalled;
    QObject::connect(pool(), &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed, pool(),
                     [&](UserSession* lost) {
                         settingsResetWhenSignalled.append(lost->userSessionDiagnosticSettings().isNull());
                     });

    first.client->socket()->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return m_server->tcpConnectionPool()->connectionCount() == 1; }));
    EXPECT_TRUE(settingsResetWhenSignalled.isEmpty());
    EXPECT_FALSE(session->userSessionDiagnosticSettings().isNull());

    second.client->socket()->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return m_server->tcpConnectionPool()->connectionCount() == 0; }));
    // One entry means one signal, and false means that the settings were still in place when it
    // came.
    EXPECT_EQ(settingsResetWhenSignalled, QList<bool>({false}));
    EXPECT_TRUE(session->userSessionDiagnosticSettings().isNull());
}

TEST_F(UserSessionPoolTest, DeletingThePoolSignalsNothingAndKeepsTheSnapshots)
{
    startServer();
    createSession(1, ClientType::Web);
    // With its device token this session has a snapshot just as the web session does, which makes
    // the two rows expected below.
    UserSession* mobile = createSession(2, ClientType::Android, QStringLiteral("device"));
    Client client = bind(mobile);
    int poolSignals = 0;
    // The list compiles because the four signals have the same signature. Their argument is
    // dropped, as only the number of emissions matters.
    for (auto signal : {&UserSessionPool::userSessionIsAboutToBeDestroyed,
                        &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed,
                        &UserSessionPool::userSessionUserIntercomSummaryChanged,
                        &UserSessionPool::userSessionDiagnosticSettingsChanged})
        QObject::connect(pool(), signal, [&] { ++poolSignals; });

    // Destroys the server together with its pool, so pool() is not used from here on. Sessions
    // ending this way must keep their rows, unlike a session deleted on its own, or nothing could
    // be restored at the next start.
    m_server.reset();
    EXPECT_EQ(poolSignals, 0);
    EXPECT_EQ(storage()->userSessionSnapshotDao()->allUserSessionSnapshots().size(), 2);
    EXPECT_TRUE(client.client->waitForDisconnected());
}
