/*
 * Checks which sessions get a row in the snapshot table, when the rows are refreshed or removed,
 * and which of them become sessions again at the next start. Some tests change live sessions and
 * compare the stored rows; others plant rows first and look at what the pool holds after
 * startServer(). Restoring is part of the start, so planted rows, user statuses, shortened
 * intervals and log capture have to be in place before it. Session ids are random, so lists of
 * them are compared in sorted form.
 */
#include "CommitGate.h"
#include "Engine.h"
#include "LogCapture.h"
#include "SessionServerFixture.h"
#include "Storage.h"
#include "TestUtil.h"
#include "User.h"
#include "UserDao.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"
#include "UserSessionPreserver.h"
#include "UserSessionSnapshotDao.h"
#include "UserSessionSnapshotEngine.h"
#include "UserSessionUtil.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>

using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

class UserSessionPreserverTest : public SessionServerFixture
{
protected:
    QList<UserSessionSnapshot> rows() const { return storage()->userSessionSnapshotDao()->allUserSessionSnapshots(); }

    // Sorted because the ids are random and the table's order says nothing; an expected list of
    // more than one id has to go through sorted() as well.
    QList<QByteArray> rowIds() const
    {
        QList<QByteArray> ids;
        for (const UserSessionSnapshot& row : rows())
            ids.append(row.userSessionId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    static QList<QByteArray> sorted(QList<QByteArray> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Gives a null snapshot when no row has the id, so isNull() on the result is the test for a
    // missing row.
    UserSessionSnapshot row(const QByteArray& id) const
    {
        for (const UserSessionSnapshot& row : rows()) {
            if (row.userSessionId() == id)
                return row;
        }
        return UserSessionSnapshot();
    }

    // A stored snapshot of a session last used the given number of seconds ago.
    QByteArray storeSnapshot(qint64 userId, const ClientType& clientType, qint64 secondsAgo)
    {
        const QByteArray id = UserSessionUtil::generateUserSessionId();
        // The last access is set back from the current time, so 1795 seconds ago becomes 1,795,000
        // ms before now. The row is written through the engine without any live session behind it.
        engine()->userSessionSnapshotEngine()->setUserSessionSnapshot(UserSessionSnapshot(
            id, userId,
            UserSessionSnapshotProperties(clientType, QStringLiteral("device"), QString(), "key", true,
                                          UserPushNotificationOptions()),
            QDateTime::currentMSecsSinceEpoch() - secondsAgo * 1000));
        return id;
    }
};

}  // namespace

TEST_F(UserSessionPreserverTest, WebRowsAtCreationMobileRowsOnceATokenIsSetDesktopNever)
{
    startServer();
    UserSession* web = createSession(1, ClientType::Web);
    UserSession* mobile = createSession(1, ClientType::iOS);
    createSession(1, ClientType::Windows);
    // The iOS session has no device token yet and the desktop session is not preserved at all,
    // which leaves the web row alone.
    EXPECT_EQ(rowIds(), QList<QByteArray>({web->userSessionId()}));

    // The token makes the session worth preserving, and its row is there at once, without waiting
    // for a periodic run.
    mobile->setClientDeviceToken(QStringLiteral("device"));
    EXPECT_EQ(rowIds(), sorted({web->userSessionId(), mobile->userSessionId()}));
    EXPECT_EQ(row(mobile->userSessionId()).properties().clientDeviceToken(), QStringLiteral("device"));

    // Equal options are written again all the same.
    const UserPushNotificationOptions options(false, {1, 2});
    mobile->setUserPushNotificationOptions(options);
    EXPECT_EQ(row(mobile->userSessionId()).properties().userPushNotificationOptions(), options);
    // Removing the row behind the session's back makes the second write visible: the row can only
    // return if setting equal options stores the session again.
    engine()->userSessionSnapshotEngine()->deleteUserSessionSnapshotByUserSessionId(mobile->userSessionId());
    mobile->setUserPushNotificationOptions(options);
    EXPECT_FALSE(row(mobile->userSessionId()).isNull());
}

TEST_F(UserSessionPreserverTest, PeriodicRunRefreshesTheRowsAndAnEndedSessionLeavesNone)
{
    // Short enough for a periodic run to fall within the wait below.
    m_intervals.sessionPreservationMillis = 200;
    startServer();
    UserSession* web = createSession(1, ClientType::Web);
    QPointer<UserSession> mobile = createSession(2, ClientType::Android, QStringLiteral("device"));
    const QByteArray mobileId = mobile->userSessionId();
    const qint64 writtenAccess = row(web->userSessionId()).lastAccessedByClientUtcMillis();

    // Lets the millisecond clock move on, so that the new access time is strictly greater than the
    // one written at creation.
    processEventsFor(20);
    web->expirer()->onUserSessionAccessedByClient();
    mobile->expirer()->onUserSessionAccessedByClient();
    const qint64 webAccess = web->expirer()->lastAccessedByClientUtcMillis();
    const qint64 mobileAccess = mobile->expirer()->lastAccessedByClientUtcMillis();
    ASSERT_GT(webAccess, writtenAccess);
    // An access alone changes none of the session's properties, so the test waits for a periodic
    // run to carry both access times into the rows.
    ASSERT_TRUE(waitFor([&] {
        return row(web->userSessionId()).lastAccessedByClientUtcMillis() == webAccess
               && row(mobileId).lastAccessedByClientUtcMillis() == mobileAccess;
    }));

    Client client = bind(mobile);
    client.client->socket()->disconnectFromHost();
    // Gives the server time to handle the lost connection. The session must survive that because
    // of its token; its row goes only with the explicit delete that follows.
    processEventsFor(100);
    ASSERT_TRUE(mobile);
    delete mobile;
    EXPECT_TRUE(row(mobileId).isNull());
    EXPECT_EQ(rowIds(), QList<QByteArray>({web->userSessionId()}));
}

// A wave of desktop sessions ending must not open a transaction each; a session preserved once
// still loses its row, even when it stopped being preservable since.
TEST_F(UserSessionPreserverTest, OnlyAnEndedSessionThatMayHaveARowTouchesTheStorage)
{
    startServer();
    UserSession* desktop = createSession(1, ClientType::Windows);
    UserSession* mobile = createSession(2, ClientType::iOS, QStringLiteral("device"));
    const QByteArray mobileId = mobile->userSessionId();
    // Without a token the session would not be preserved any more, yet the row from its creation
    // stays. That is the case in which the end must still touch the storage.
    mobile->setClientDeviceToken(QString());
    ASSERT_FALSE(row(mobileId).isNull());
    // The writes above may still hold the gate. It has to be released first, or the check after
    // deleting the desktop session would see their transaction instead of one of its own.
    ASSERT_TRUE(waitFor([] { return !CommitGate::global()->isHolding(); }));

    delete desktop;
    // Checked right after the delete, before any event is processed, so a transaction opened by it
    // would still be held.
    EXPECT_FALSE(CommitGate::global()->isHolding());

    delete mobile;
    EXPECT_TRUE(row(mobileId).isNull());
    EXPECT_TRUE(rowIds().isEmpty());
}

TEST_F(UserSessionPreserverTest, RestartRestoresPreservedSessionsByIdWithFreshTimeOuts)
{
    startServer();
    UserSession* web = createSession(1, ClientType::Web);
    UserSession* mobile = createSession(2, ClientType::Android, QStringLiteral("device"));
    mobile->setPushNotificationEncryptionKey("push key");
    const UserPushNotificationOptions options(true, {3});
    mobile->setUserPushNotificationOptions(options);
    createSession(3, ClientType::Windows);
    const QByteArray webId = web->userSessionId();
    const QByteArray mobileId = mobile->userSessionId();
    // Together with the short wait this gives a time after the creation of the old sessions and
    // before that of the restored ones, so a creation or access time taken over from before the
    // restart would fail the comparisons.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    processEventsFor(20);

    LogCapture log;
    // Ends the old sessions along with their server. The pointers from before are not used
    // afterwards; the restored sessions are looked up by the saved ids.
    restart();
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("2 UserSession-s restored from UserSessionSnapshot-s.")))
        << log.messages().join('\n').toStdString();
    // The Windows session of user 3 had no row and therefore does not come back.
    EXPECT_EQ(pool()->userSessionCount(), 2);
    UserSession* restoredWeb = pool()->findUserSessionByUserSessionId(webId);
    UserSession* restoredMobile = pool()->findUserSessionByUserSessionId(mobileId);
    ASSERT_TRUE(restoredWeb && restoredMobile);
    EXPECT_EQ(restoredWeb->clientType(), ClientType::Web);
    // A restored session counts as newly created and newly accessed, so the time the server was
    // down does not use up its time-out.
    EXPECT_GT(restoredWeb->createdUtcMillis(), before);
    EXPECT_GT(restoredMobile->expirer()->lastAccessedByClientUtcMillis(), before);
    EXPECT_EQ(restoredMobile->clientDeviceToken(), QStringLiteral("device"));
    EXPECT_EQ(restoredMobile->pushNotificationEncryptionKey(), QByteArray("push key"));
    EXPECT_EQ(restoredMobile->userPushNotificationOptions(), options);
    EXPECT_EQ(rowIds(), sorted({webId, mobileId}));
    // The fresh access time is also written back; otherwise another restart would still judge the
    // session by the old one.
    EXPECT_EQ(row(mobileId).lastAccessedByClientUtcMillis(),
              restoredMobile->expirer()->lastAccessedByClientUtcMillis());

    Client client = connectClient();
    client.connection->setUserSessionId(mobileId);
    EXPECT_EQ(UserSessionUtil::toUserSessionInfo(restoredMobile).clientIpV4Address(), 0x7F000001u);
}

TEST_F(UserSessionPreserverTest, SnapshotsPastTheirTimeOutAreDropped)
{
    // The rows lie 5 seconds to either side of the time-outs: 1800 seconds for web and 604800
    // seconds, which is 7 days, for mobile. The margin leaves room for the start of the server.
    const QByteArray webKept = storeSnapshot(1, ClientType::Web, 1800 - 5);
    storeSnapshot(1, ClientType::Web, 1800 + 5);
    const QByteArray mobileKept = storeSnapshot(1, ClientType::iOS, 604800 - 5);
    storeSnapshot(1, ClientType::Android, 604800 + 5);
    // Its age of zero does not help, since a desktop type has no time-out to measure against. Such
    // a row counts as expired and causes the critical message checked below.
    storeSnapshot(1, ClientType::Windows, 0);

    LogCapture log;
    startServer();
    EXPECT_EQ(sorted({webKept, mobileKept}), sorted([&] {
                  QList<QByteArray> ids;
                  for (const UserSession* session : pool()->allUserSessions())
                      ids.append(session->userSessionId());
                  return ids;
              }()));
    // Expired snapshots are not merely skipped; their rows are deleted as well.
    EXPECT_EQ(rowIds(), sorted({webKept, mobileKept}));
    EXPECT_TRUE(log.contains(QtCriticalMsg,
                             QStringLiteral("Timeout is not defined, consider the UserSessionSnapshot expired")));
}

// The table's foreign key keeps rows of removed users out; a user on the way out or suspended
// may still have rows from the second before the sessions end.
TEST_F(UserSessionPreserverTest, SnapshotsOfUsersNoLongerActiveAreNotRestored)
{
    const QByteArray active = storeSnapshot(1, ClientType::Web, 10);
    // Ten seconds is far within both time-outs, so only the status of the user can keep these rows
    // from being restored.
    storeSnapshot(2, ClientType::Web, 10);
    storeSnapshot(3, ClientType::iOS, 10);
    const QList<std::pair<qint64, UserStatus>> statuses = {{2, UserStatus::Suspended},
                                                           {3, UserStatus::DeletionInProgress}};
    for (const auto& [userId, status] : statuses) {
        const User user = storage()->userDao()->findUserByUserId(userId);
        // The stored user is written back with another status, its name, password hash, properties
        // and times carried over. This has to happen before the start, when the statuses are
        // looked at.
        storage()->userDao()->insertOrReplaceUser(User(userId, user.userName(), user.passwordHash(), status, false,
                                                       user.properties(), user.createdUtcMillis(),
                                                       user.lastModifiedUtcMillis()));
    }

    LogCapture log;
    startServer();
    EXPECT_EQ(pool()->userSessionCount(), 1);
    EXPECT_NE(pool()->findUserSessionByUserSessionId(active), nullptr);
    EXPECT_EQ(rowIds(), QList<QByteArray>({active}));
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("1 UserSession-s restored from UserSessionSnapshot-s.")));
}

TEST_F(UserSessionPreserverTest, ForgottenSessionsLoseTheirRowsAtOnceAndAreNeverWrittenAgain)
{
    // The 250 ms waited below span two of these periods, so a periodic run that still wrote the
    // forgotten sessions would show.
    m_intervals.sessionPreservationMillis = 100;
    startServer();
    UserSession* web = createSession(1, ClientType::Web);
    UserSession* mobile = createSession(1, ClientType::iOS, QStringLiteral("device"));
    UserSession* otherUser = createSession(2, ClientType::Web);
    UserSessionPreserver* preserver = UserSessionPreserver::instance(m_server.get());
    ASSERT_NE(preserver, nullptr);

    preserver->forgetUserSessionsOfUser(1);
    EXPECT_EQ(rowIds(), QList<QByteArray>({otherUser->userSessionId()}));
    // Both setters normally store the session at once, but for a forgotten one they must not bring
    // the row back, although the session itself is still alive.
    mobile->setClientDeviceToken(QStringLiteral("new"));
    web->setUserPushNotificationOptions(UserPushNotificationOptions());
    processEventsFor(250);
    EXPECT_EQ(rowIds(), QList<QByteArray>({otherUser->userSessionId()}));

    restart();
    EXPECT_EQ(pool()->userSessionCount(), 1);
    EXPECT_NE(pool()->findUserSessionByUserSessionId(rowIds().value(0)), nullptr);
}

TEST_F(UserSessionPreserverTest, NothingIsLoggedWhenNothingIsRestored)
{
    // Capturing begins before the start, since the message about restored sessions would be logged
    // during it.
    LogCapture log;
    startServer();
    EXPECT_FALSE(log.contains(QStringLiteral("UserSession-s restored")));
}
