/*
 * Drives the user, picture and session snapshot DAOs of one storage against an SQLite database and
 * checks both what they return and what the tables hold. The tests write and read through the
 * DAOs, and go round them with raw SQL, by scalar() and database()->exec(), where the stored form
 * matters or a bad value has to be planted. A picture needs the row of its user, so the tests
 * insert the user first and delete it last. Failed writes are checked by their exception text and,
 * where it matters, by the rows left behind.
 */
#include "LogCapture.h"
#include "StorageTestSupport.h"

using storage_test::sha1OfPairs;
using storage_test::StatementTrace;
using storage_test::StorageTest;
using storage_test::thrownMessage;
using storage_test::user;
using test_support::LogCapture;

namespace {

// Image and creation time are fixed, so callers vary just the two values that the picture checksum
// covers: the user id and the time of the last change.
UserPicture picture(qint64 userId, qint64 lastModified)
{
    return UserPicture(userId, QByteArray("png"), UserPictureProperties(), 1, lastModified);
}

class UserDaoTest : public StorageTest
{
protected:
    UserDao* users() const { return m_storage->userDao(); }
    UserPictureDao* pictures() const { return m_storage->userPictureDao(); }
    UserSessionSnapshotDao* snapshots() const { return m_storage->userSessionSnapshotDao(); }
};

}  // namespace

TEST_F(UserDaoTest, UsersRoundTripAndFindsOfAbsentKeysGiveNullUsers)
{
    UserProperties properties;
    properties.setFirstName(QStringLiteral("Ada"));
    properties.setEmailAddress(QStringLiteral("ada@example.org"));
    // The two times differ, so a mix-up of the columns for creation and last change would show.
    const User ada(7, QStringLiteral("Ada"), QStringLiteral("scrypt$x"), UserStatus::DeletionInProgress, true, properties,
                   100, 200);
    users()->insertOrReplaceUser(ada);
    // Written after user 7 although its id is lower, so the order of selectAllUsers() below cannot
    // be the order of insertion.
    users()->insertOrReplaceUser(user(3, QString()));

    const User found = users()->findUserByUserName(QStringLiteral("Ada"));
    EXPECT_EQ(found.toString(), ada.toString());
    // The hash and the properties are compared separately, so the test does not rely on toString()
    // printing them.
    EXPECT_EQ(found.passwordHash(), ada.passwordHash());
    EXPECT_EQ(found.properties(), properties);
    EXPECT_EQ(users()->findUserByUserId(7).toString(), ada.toString());
    EXPECT_TRUE(users()->findUserByUserId(8).isNull());
    // The lookup by name minds letter case: "ada" does not find "Ada".
    EXPECT_TRUE(users()->findUserByUserName(QStringLiteral("ada")).isNull());
    // An empty name is stored as '' and the NOT NULL column takes it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(USER_NAME) || length(USER_NAME) FROM USER WHERE USER_ID = 3")),
              QStringLiteral("text0"));
    const UserSet all = users()->selectAllUsers();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.list().at(0).userId(), 3);
    EXPECT_EQ(all.list().at(1).userId(), 7);
}

TEST_F(UserDaoTest, AdminRoleSelectsByAnyNonZeroFlagAndBadStatusesFallBack)
{
    users()->insertOrReplaceUser(user(1, QStringLiteral("a"), true));
    users()->insertOrReplaceUser(user(2, QStringLiteral("b"), false));
    users()->insertOrReplaceUser(user(3, QStringLiteral("c"), false));
    // Plain SQL plants a flag other than 0 or 1 and a status number that maps to no UserStatus, to
    // test how the reading side copes with them.
    database()->exec(QStringLiteral("UPDATE USER SET IS_ADMIN = 2, ACCOUNT_STATUS = 9 WHERE USER_ID = 3"));
    LogCapture log;
    // User 3 has the flag 2 and still counts as an admin, so the query must test for non-zero and
    // not for equality with 1.
    EXPECT_EQ(users()->selectUsersByAdminRole(true).userIds(), FlatSet<qint64>({1, 3}));
    EXPECT_EQ(users()->selectUsersByAdminRole(false).userIds(), FlatSet<qint64>({2}));
    // An unknown status locks the account out as Suspended instead of failing the read.
    EXPECT_EQ(users()->findUserByUserId(3).status(), UserStatus::Suspended);
    // One message for each time the row of user 3 is read: once by the query for admins and once
    // by the find. The query for non-admins returns user 2 alone and logs nothing.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList({QStringLiteral("Unexpected intValue: 9"), QStringLiteral("Unexpected intValue: 9")}));
}

// A write by id updates the row in place; it never removes another user, also when the name
// is that user's.
TEST_F(UserDaoTest, InsertOrReplaceUpdatesByIdAndNeverDeletesAnotherUser)
{
    users()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    users()->insertOrReplaceUser(user(2, QStringLiteral("bob")));
    pictures()->insertOrReplaceUserPicture(picture(1, 5));

    // A picture references user 1: a delete-and-insert would fail or lose it.
    users()->insertOrReplaceUser(User(1, QStringLiteral("ada2"), QStringLiteral("h2"), UserStatus::Suspended, true,
                                      UserProperties(), 30, 40));
    const User updated = users()->findUserByUserId(1);
    EXPECT_EQ(updated.userName(), QStringLiteral("ada2"));
    EXPECT_EQ(updated.passwordHash(), QStringLiteral("h2"));
    EXPECT_EQ(updated.status(), UserStatus::Suspended);
    EXPECT_TRUE(updated.isAdmin());
    EXPECT_EQ(updated.createdUtcMillis(), 30);
    EXPECT_EQ(updated.lastModifiedUtcMillis(), 40);
    EXPECT_FALSE(pictures()->findUserPictureByUserId(1).isNull());

    // Id 3 would be a new row and id 1 an update of an existing one; both collide with the name
    // that user 2 holds, so both ways of writing must fail.
    for (qint64 id : {3, 1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(thrownMessage([&] { users()->insertOrReplaceUser(user(id, QStringLiteral("bob"))); }),
                  QStringLiteral("constraint failed"));
    }
    // The failed writes left no trace: user 2 keeps the name, user 1 keeps its former one and user
    // 3 was not created.
    EXPECT_EQ(users()->findUserByUserName(QStringLiteral("bob")).userId(), 2);
    EXPECT_EQ(users()->findUserByUserId(1).userName(), QStringLiteral("ada2"));
    EXPECT_TRUE(users()->findUserByUserId(3).isNull());
    // Names differing in letter case only are different names.
    users()->insertOrReplaceUser(user(3, QStringLiteral("BOB")));
    EXPECT_EQ(users()->selectAllUsers().size(), 3);
}

TEST_F(UserDaoTest, AUserWithAPictureCannotGoUntilThePictureIsGone)
{
    users()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    pictures()->insertOrReplaceUserPicture(picture(1, 5));
    // The picture's reference to the user blocks the deletion; it does not cascade to the picture.
    EXPECT_EQ(thrownMessage([&] { users()->deleteUserByUserId(1); }), QStringLiteral("constraint failed"));
    // The same reference seen from the other side: there is no user 2 that the picture could
    // belong to.
    EXPECT_EQ(thrownMessage([&] { pictures()->insertOrReplaceUserPicture(picture(2, 5)); }),
              QStringLiteral("constraint failed"));
    pictures()->deleteUserPictureByUserId(1);
    users()->deleteUserByUserId(1);
    EXPECT_TRUE(users()->findUserByUserId(1).isNull());
}

TEST_F(UserDaoTest, PicturesRoundTripWithTheirTimesAndCount)
{
    EXPECT_EQ(pictures()->userPictureCount(), 0);
    // -1 stands for "no picture", which keeps it apart from any real time, 0 included.
    EXPECT_EQ(pictures()->userPictureLastModifiedUtcMillisByUserId(1), -1);
    EXPECT_TRUE(pictures()->findUserPictureByUserId(1).isNull());
    users()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    // The explicit length keeps the zero byte and the one after it; without it the array would end
    // after "PNG" and the test would miss a cut at the zero.
    const QByteArray image("\x89PNG\x00\x01", 6);
    pictures()->insertOrReplaceUserPicture(UserPicture(1, image, UserPictureProperties(), 11, 12));
    const UserPicture found = pictures()->findUserPictureByUserId(1);
    EXPECT_EQ(found.userId(), 1);
    EXPECT_EQ(found.imageData(), image);
    EXPECT_EQ(found.createdUtcMillis(), 11);
    EXPECT_EQ(found.lastModifiedUtcMillis(), 12);
    // Empty properties are stored as a blob of length 0, not as NULL, for which this expression
    // would give no text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(PROPERTIES) || length(PROPERTIES) FROM USER_PICTURE")),
              QStringLiteral("blob0"));
    EXPECT_EQ(pictures()->userPictureLastModifiedUtcMillisByUserId(1), 12);
    EXPECT_EQ(pictures()->userPictureCount(), 1);
}

TEST_F(UserDaoTest, PictureChecksumIsTheSha1OfIdAndTimeOfThePicturesInTheSet)
{
    for (qint64 id : {3, 5, 8})
        users()->insertOrReplaceUser(user(id, QStringLiteral("u%1").arg(id)));
    // An empty set and a set of users without pictures give the same result, the SHA-1 over no
    // pairs at all.
    EXPECT_EQ(pictures()->usersPicturesChecksumByUsersIds({}), sha1OfPairs({}));
    EXPECT_EQ(pictures()->usersPicturesChecksumByUsersIds({3, 5}), sha1OfPairs({}));
    pictures()->insertOrReplaceUserPicture(picture(5, 200));
    pictures()->insertOrReplaceUserPicture(picture(3, 100));
    pictures()->insertOrReplaceUserPicture(picture(8, 300));
    // Pictures were inserted as 5, 3 and asked for as 5, 3, yet the hash runs over 3 and then 5:
    // ascending ids make it independent of both orders.
    EXPECT_EQ(pictures()->usersPicturesChecksumByUsersIds({5, 3}), sha1OfPairs({{3, 100}, {5, 200}}));
    // Id 4 has no picture and adds nothing to the hash, not even a placeholder.
    EXPECT_EQ(pictures()->usersPicturesChecksumByUsersIds({3, 4, 5}), sha1OfPairs({{3, 100}, {5, 200}}));
    pictures()->insertOrReplaceUserPicture(picture(8, 301));
    // The change to picture 8 leaves the result alone because 8 is not in the set; the change of
    // picture 5 from 200 to 201 below does alter it.
    EXPECT_EQ(pictures()->usersPicturesChecksumByUsersIds({3, 5}), sha1OfPairs({{3, 100}, {5, 200}}));
    pictures()->insertOrReplaceUserPicture(picture(5, 201));
    EXPECT_EQ(pictures()->usersPicturesChecksumByUsersIds({3, 5}), sha1OfPairs({{3, 100}, {5, 201}}));
}

// The set of a large installation's users runs in statements of at most 5,000 ids, and the
// checksum covers the same bytes as one statement would.
TEST_F(UserDaoTest, PictureChecksumOfAHundredThousandIdsRunsInChunks)
{
    // The ids sit at the edges of the chunks: 5000 ends the first, 5001 opens the second, 77777
    // lies inside the sixteenth and 100000 ends the last. An id lost or taken twice at an edge
    // would change the hash.
    const QList<qint64> withPicture{1, 4999, 5000, 5001, 77777, 100000};
    for (qint64 id : withPicture) {
        users()->insertOrReplaceUser(user(id, QStringLiteral("u%1").arg(id)));
        pictures()->insertOrReplaceUserPicture(picture(id, id * 10));
    }
    // A picture just past the end of the set, which must not get into the hash.
    users()->insertOrReplaceUser(user(100001, QStringLiteral("outside")));
    pictures()->insertOrReplaceUserPicture(picture(100001, 1));
    QList<qint64> ids;
    for (qint64 id = 1; id <= 100000; ++id)
        ids.append(id);
    QList<QPair<qint64, qint64>> expected;
    for (qint64 id : withPicture)
        expected.append({id, id * 10});

    // Tracing starts after the inserts, so it records the statements of the checksum alone.
    StatementTrace trace(database());
    EXPECT_EQ(pictures()->usersPicturesChecksumByUsersIds(FlatSet<qint64>(ids)), sha1OfPairs(expected));
    const QStringList queries = trace.statements();
    // 100,000 ids at 5,000 a statement make 20. Each statement sorts its own rows and the chunks
    // ascend, so the pairs reach the hash in overall id order.
    ASSERT_EQ(queries.size(), 20);
    EXPECT_TRUE(queries.first().contains(QStringLiteral("IN (1,2,3,")));
    EXPECT_TRUE(queries.first().contains(QStringLiteral(",5000) ORDER BY USER_ID ASC")));
    EXPECT_TRUE(queries.at(1).contains(QStringLiteral("IN (5001,5002,")));
    EXPECT_TRUE(queries.last().contains(QStringLiteral(",100000) ORDER BY USER_ID ASC")));
}

TEST_F(UserDaoTest, SessionSnapshotsKeepTheirIdBytesAsLowerCaseHex)
{
    users()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    // The length is given because the last byte is zero. The four bytes become the eight digits
    // ab01ff00 in the table.
    const QByteArray sessionId("\xAB\x01\xff\x00", 4);
    const UserSessionSnapshotProperties properties(ClientType::Android, QStringLiteral("token"), QString(),
                                                   QByteArray("key"), true, UserPushNotificationOptions());
    snapshots()->insertUserSessionSnapshot(UserSessionSnapshot(sessionId, 1, properties, 77));
    snapshots()->insertUserSessionSnapshot(UserSessionSnapshot(QByteArray("\x02", 1), 1, properties, 78));
    // Both visible in the turn that wrote them.
    const QList<UserSessionSnapshot> all = snapshots()->allUserSessionSnapshots();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).userSessionId(), sessionId);
    EXPECT_EQ(all.at(0).userId(), 1);
    EXPECT_EQ(all.at(0).properties().toByteArray(), properties.toByteArray());
    EXPECT_EQ(all.at(0).lastAccessedByClientUtcMillis(), 77);
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_SESSION_ID FROM USER_SESSION_SNAPSHOT WHERE LAST_ACCESSED_BY_CLIENT_UTC_MILLIS = 77")),
              QStringLiteral("ab01ff00"));

    // Snapshots are insert-only: a second one with the same id fails, where the user and picture
    // DAOs would update the row.
    EXPECT_EQ(thrownMessage([&] { snapshots()->insertUserSessionSnapshot(UserSessionSnapshot(sessionId, 1, properties, 79)); }),
              QStringLiteral("constraint failed"));
    // The first two bytes of a stored id delete nothing; the whole id has to match.
    snapshots()->deleteUserSessionSnapshotByUserSessionId(QByteArray("\xAB\x01", 2));
    EXPECT_EQ(snapshots()->allUserSessionSnapshots().size(), 2);
    snapshots()->deleteUserSessionSnapshotByUserSessionId(sessionId);
    ASSERT_EQ(snapshots()->allUserSessionSnapshots().size(), 1);
    EXPECT_EQ(snapshots()->allUserSessionSnapshots().first().userSessionId(), QByteArray("\x02", 1));
    snapshots()->deleteAllUserSessionSnapshots();
    EXPECT_TRUE(snapshots()->allUserSessionSnapshots().isEmpty());
}

TEST_F(UserDaoTest, ASessionIdThatIsNoHexIsLoggedByLengthAndReadAsEmpty)
{
    users()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    // Goes round the DAO, which writes hex, to plant an id of nine characters that cannot be
    // decoded.
    database()->exec(QStringLiteral("INSERT INTO USER_SESSION_SNAPSHOT VALUES ('secretxyz', 1, x'', 5)"));
    LogCapture log;
    const QList<UserSessionSnapshot> all = snapshots()->allUserSessionSnapshots();
    ASSERT_EQ(all.size(), 1);
    // The row is still returned with its other columns; just the id is empty.
    EXPECT_TRUE(all.first().userSessionId().isEmpty());
    EXPECT_EQ(all.first().lastAccessedByClientUtcMillis(), 5);
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Cannot parse userSessionIdHex: 9")));
    // The log may give the length, 9, but must not leak the id itself.
    EXPECT_FALSE(log.contains(QStringLiteral("secret")));
}
