/*
 * Checks how the engine keeps the stored snapshots of user sessions: taking them all out,
 * replacing them all, and setting or deleting a single one. Snapshots are keyed by session id, and
 * those whose user does not exist are not kept. The tests seed through the DAO and read the table
 * back through it, because reading through the engine would empty it. None of these operations
 * raises an engine event.
 */
#include "EngineTestSupport.h"
#include "LogCapture.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

using engine_test::EngineTest;
using test_support::LogCapture;

namespace {

// The session id is one byte repeated 32 times, so a test can name a session by a letter, and its
// first byte is enough to tell sessions apart.
UserSessionSnapshot snapshot(char sessionByte, qint64 userId, qint64 lastAccessed = 100)
{
    const UserSessionSnapshotProperties properties(ClientType::Android, QStringLiteral("device-token"), QString(),
                                                   QByteArray(16, 'k'), true, UserPushNotificationOptions());
    return UserSessionSnapshot(QByteArray(32, sessionByte), userId, properties, lastAccessed);
}

class UserSessionSnapshotEngineTest : public EngineTest
{
protected:
    UserSessionSnapshotEngine* snapshots() const { return engine()->userSessionSnapshotEngine(); }

    // "session byte:user:last access" of every stored snapshot, sorted, read without taking them.
    QStringList stored() const
    {
        QStringList keys;
        for (const UserSessionSnapshot& s : storage()->userSessionSnapshotDao()->allUserSessionSnapshots())
            keys << QStringLiteral("%1:%2:%3")
                        .arg(QLatin1Char(s.userSessionId().at(0)))
                        .arg(s.userId())
                        .arg(s.lastAccessedByClientUtcMillis());
        // Sorting makes the comparison independent of the order in which the storage returns rows.
        // A snapshot of session 'a' for user 1 reads "a:1:100".
        keys.sort();
        return keys;
    }
};

}  // namespace

TEST_F(UserSessionSnapshotEngineTest, TakingEmptiesTheTable)
{
    storeUsers({1, 2});
    storage()->userSessionSnapshotDao()->insertUserSessionSnapshot(snapshot('a', 1));
    storage()->userSessionSnapshotDao()->insertUserSessionSnapshot(snapshot('b', 2));

    const QList<UserSessionSnapshot> taken = snapshots()->takeAllUserSessionSnapshots();
    ASSERT_EQ(taken.size(), 2);
    QList<qint64> userIds{taken.at(0).userId(), taken.at(1).userId()};
    std::sort(userIds.begin(), userIds.end());
    EXPECT_EQ(userIds, (QList<qint64>{1, 2}));
    const auto it = std::find_if(taken.cbegin(), taken.cend(),
                                 [](const UserSessionSnapshot& s) { return s.userId() == 1; });
    EXPECT_EQ(it->userSessionId(), QByteArray(32, 'a'));
    EXPECT_EQ(it->properties().clientDeviceToken(), QStringLiteral("device-token"));

    // The first call removed what it returned, so a second one finds nothing.
    EXPECT_TRUE(snapshots()->takeAllUserSessionSnapshots().isEmpty());
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(UserSessionSnapshotEngineTest, SyncKeepsOnlySnapshotsOfExistingUsers)
{
    storeUsers({1, 3});
    // User 1 exists, but session 'z' is not in the list given below. Its absence afterwards shows
    // that syncing replaces the whole table instead of merging into it.
    storage()->userSessionSnapshotDao()->insertUserSessionSnapshot(snapshot('z', 1));
    LogCapture log;

    // User 2 is not stored, so session 'b' is skipped silently while its neighbours are kept.
    snapshots()->syncUserSessionSnapshots({snapshot('a', 1), snapshot('b', 2), snapshot('c', 3)});
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("a:1:100"), QStringLiteral("c:3:100")}));

    snapshots()->syncUserSessionSnapshots({});
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(UserSessionSnapshotEngineTest, SetReplacesASessionsSnapshot)
{
    storeUsers({1});
    snapshots()->setUserSessionSnapshot(snapshot('a', 1, 100));
    snapshots()->setUserSessionSnapshot(snapshot('a', 1, 200));
    // Same user, other session: both rows stay, since only an equal session id replaces.
    snapshots()->setUserSessionSnapshot(snapshot('b', 1, 300));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("a:1:200"), QStringLiteral("b:1:300")}));

    // A session whose user is gone keeps no snapshot, not even its old one.
    snapshots()->setUserSessionSnapshot(snapshot('a', 9, 400));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("b:1:300")});

    // Deleting an unknown session changes nothing and raises no error.
    snapshots()->deleteUserSessionSnapshotByUserSessionId(QByteArray(32, 'q'));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("b:1:300")});
    snapshots()->deleteUserSessionSnapshotByUserSessionId(QByteArray(32, 'b'));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(recorder()->count(), 0);
}
