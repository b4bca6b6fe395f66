/*
 * Checks each entity cache against the DAO it wraps, on the fixture's database: rows are written
 * through the cache or around it, and its answers are compared with those of the DAO. The user,
 * room and relation caches answer from a loaded set of rows, the server property cache remembers
 * answers one by one, and the local data item and picture caches hold nothing. Where the number of
 * reads matters, a StatementTrace opened beforehand counts the SQL that reaches the database.
 * Memory may follow a write only once the table has accepted it, which the refused writes check.
 */
#include "LocalDataItemCache.h"
#include "LogCapture.h"
#include "RoomCache.h"
#include "RoomPictureCache.h"
#include "ServerPropertyCache.h"
#include "StorageTestSupport.h"
#include "UserCache.h"
#include "UserPictureCache.h"
#include "UserToRoomRelationCache.h"

using storage_cache_impl::LocalDataItemCache;
using storage_cache_impl::RoomCache;
using storage_cache_impl::RoomPictureCache;
using storage_cache_impl::ServerPropertyCache;
using storage_cache_impl::UserCache;
using storage_cache_impl::UserPictureCache;
using storage_cache_impl::UserToRoomRelationCache;
using storage_cache_impl::UserToRoomRelationCacheListener;
using storage_test::idsOf;
using storage_test::keysOf;
using storage_test::relation;
using storage_test::room;
using storage_test::StatementTrace;
using storage_test::StorageTest;
using storage_test::thrownMessage;
using storage_test::user;

namespace {

// Gives the set as "id=name" pairs in the order the set is walked, so one comparison covers ids,
// names and count: "1=ada2 2=bob".
QString namesOf(const UserSet& users)
{
    QStringList names;
    for (const User& u : users)
        names << QString::number(u.userId()) + QLatin1Char('=') + u.userName();
    return names.join(QLatin1Char(' '));
}

// Keeps each reported deletion as "user/room", so a test can check which pair was reported and
// that nothing else was. The cache gets a plain pointer to it, so it has to be alive for as long
// as relations are deleted through the cache.
class RecordingListener : public UserToRoomRelationCacheListener
{
public:
    void onUserToRoomRelationDeleted(qint64 userId, qint64 roomId) override
    {
        deleted << QStringLiteral("%1/%2").arg(userId).arg(roomId);
    }
    QStringList deleted;
};

using EntityCacheTest = StorageTest;

}  // namespace

TEST_F(EntityCacheTest, UserCacheFollowsRenamesAndDeletesFromMemory)
{
    UserCache cache(m_storage->userDao());
    EXPECT_EQ(cache.toString(), QStringLiteral("UserCache[0]"));
    m_storage->userDao()->insertOrReplaceUser(user(1, QStringLiteral("ada"), true));
    m_storage->userDao()->insertOrReplaceUser(user(2, QStringLiteral("bob")));

    // Opened after the two direct writes, so that their statements stay out of the count.
    StatementTrace trace(database());
    EXPECT_EQ(cache.findUserByUserName(QStringLiteral("ada")).userId(), 1);
    EXPECT_EQ(trace.statements().size(), 1);  // the one load
    EXPECT_EQ(cache.toString(), QStringLiteral("UserCache[2]"));

    // A rename leaves no stale name behind.
    cache.insertOrReplaceUser(user(1, QStringLiteral("ada2"), true));
    EXPECT_TRUE(cache.findUserByUserName(QStringLiteral("ada")).isNull());
    EXPECT_EQ(cache.findUserByUserName(QStringLiteral("ada2")).userId(), 1);
    // Lookup by name is case-sensitive: ada2 is held, ADA2 is not found.
    EXPECT_TRUE(cache.findUserByUserName(QStringLiteral("ADA2")).isNull());
    EXPECT_EQ(m_storage->userDao()->findUserByUserName(QStringLiteral("ada2")).userId(), 1);

    // A rename onto a name another user holds fails in the table and leaves memory alone.
    EXPECT_EQ(thrownMessage([&] { cache.insertOrReplaceUser(user(1, QStringLiteral("bob"))); }),
              QStringLiteral("constraint failed"));
    EXPECT_EQ(namesOf(cache.selectAllUsers()), QStringLiteral("1=ada2 2=bob"));
    EXPECT_EQ(namesOf(m_storage->userDao()->selectAllUsers()), QStringLiteral("1=ada2 2=bob"));
    EXPECT_EQ(cache.findUserByUserName(QStringLiteral("bob")).userId(), 2);

    cache.insertOrReplaceUser(user(3, QStringLiteral("cy"), true));
    // User 1 is still an admin. The refused rename to bob carried no admin flag, so had it reached
    // memory, only 3 would be left here.
    EXPECT_EQ(idsOf(cache.selectUsersByAdminRole(true).userIds()), QStringLiteral("1,3"));
    EXPECT_EQ(idsOf(cache.selectUsersByAdminRole(false).userIds()), QStringLiteral("2"));

    cache.deleteUserByUserId(1);
    // The delete has to close both ways to user 1, by id and by name; a name left behind would
    // still lead to a deleted user.
    EXPECT_TRUE(cache.findUserByUserId(1).isNull());
    EXPECT_TRUE(cache.findUserByUserName(QStringLiteral("ada2")).isNull());
    EXPECT_TRUE(m_storage->userDao()->findUserByUserId(1).isNull());
    // The one load and the test's own three DAO reads.
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT")), 4);

    // Rows written around the cache are seen only after a clear.
    m_storage->userDao()->insertOrReplaceUser(user(9, QStringLiteral("zed")));
    // The users are loaded, so a miss is final and the table is not asked.
    EXPECT_TRUE(cache.findUserByUserId(9).isNull());
    cache.clear();
    // Users 2, 3 and 9 are in the table at this point, so the number shown is that of the users in
    // memory.
    EXPECT_EQ(cache.toString(), QStringLiteral("UserCache[0]"));
    EXPECT_EQ(cache.findUserByUserId(9).userName(), QStringLiteral("zed"));
}

TEST_F(EntityCacheTest, AFirstWriteLoadsTheTableWhichAlreadyHoldsIt)
{
    m_storage->roomDao()->insertOrReplaceRoom(room(1, QStringLiteral("one")));
    RoomCache rooms(m_storage->roomDao());
    EXPECT_EQ(rooms.toString(), QStringLiteral("RoomCache[]"));
    // The cache is still unloaded here. The write goes to the table first, so the load that
    // follows already brings room 2, and it must not be held twice: the ids are 1,2.
    rooms.insertOrReplaceRoom(room(2, QStringLiteral("two")));
    EXPECT_EQ(idsOf(rooms.selectAllRooms().roomIds()), QStringLiteral("1,2"));
    EXPECT_EQ(rooms.toString(), QStringLiteral("RoomCache[m_roomSetPtr->size()=2]"));
    rooms.insertOrReplaceRoom(room(2, QStringLiteral("deux")));
    EXPECT_EQ(rooms.findRoomByRoomId(2).roomName(), QStringLiteral("deux"));
    rooms.deleteRoomByRoomId(1);
    EXPECT_TRUE(rooms.findRoomByRoomId(1).isNull());
    EXPECT_EQ(rooms.selectAllRooms(), m_storage->roomDao()->selectAllRooms());

    UserCache users(m_storage->userDao());
    // Deleting an id that does not exist, on an unloaded cache, does no harm, and the write after
    // it still leaves exactly one user.
    users.deleteUserByUserId(5);
    users.insertOrReplaceUser(user(4, QStringLiteral("dee")));
    EXPECT_EQ(namesOf(users.selectAllUsers()), QStringLiteral("4=dee"));
}

TEST_F(EntityCacheTest, MembershipsComeFromTheBundleAndMutualRoomsAreRecomputedAfterEveryWrite)
{
    addUsersAndRooms(4, 3);
    UserToRoomRelationDao* dao = m_storage->userToRoomRelationDao();
    // Written before the cache exists, so these four rows reach it through its load. Room 1 holds
    // users 1 and 2, room 2 holds users 2 and 3.
    for (auto [userId, roomId] : QList<QPair<qint64, qint64>>{{1, 1}, {2, 1}, {2, 2}, {3, 2}})
        dao->insertOrReplaceUserToRoomRelation(relation(userId, roomId));
    UserToRoomRelationCache cache(dao);
    RecordingListener listener;
    cache.setListener(&listener);

    // An answer is the user's own id plus the ids of everyone in a shared room: user 1 shares room
    // 1 with 2, while user 2 meets 1 in room 1 and 3 in room 2.
    EXPECT_EQ(cache.userIdsByMutualRooms(1), QList<long long>({1, 2}));
    EXPECT_EQ(cache.userIdsByMutualRooms(2), QList<long long>({1, 2, 3}));
    // A user in no room: the own id alone, as the DAO answers.
    EXPECT_EQ(cache.userIdsByMutualRooms(4), QList<long long>({4}));
    EXPECT_EQ(dao->userIdsByMutualRooms(4), QList<long long>({4}));

    // Any membership write, of any user, drops every computed answer.
    cache.insertOrReplaceUserToRoomRelation(relation(4, 3));
    cache.insertOrReplaceUserToRoomRelation(relation(1, 3, true));
    // Users 1 and 4 now meet in room 3. User 1 keeps 2 from room 1 and gains 4, although its
    // answer 1,2 had been computed before.
    EXPECT_EQ(cache.userIdsByMutualRooms(4), QList<long long>({1, 4}));
    EXPECT_EQ(cache.userIdsByMutualRooms(1), QList<long long>({1, 2, 4}));
    EXPECT_TRUE(cache.findUserToRoomRelationByUserIdAndRoomId(1, 3).properties().isModerator());
    EXPECT_EQ(keysOf(cache.selectUserToRoomRelationsByRoomIds({2, 3})), QStringLiteral("1/3 2/2 3/2 4/3"));

    // Room 1 was the only room users 1 and 2 shared, so 2 must leave the answer for user 1. User 2
    // keeps its relation to room 2.
    cache.deleteUserToRoomRelationByUserIdAndRoomId(2, 1);
    EXPECT_EQ(listener.deleted, QStringList({QStringLiteral("2/1")}));
    EXPECT_EQ(cache.userIdsByMutualRooms(1), QList<long long>({1, 4}));
    EXPECT_EQ(keysOf(cache.selectUserToRoomRelationsByUserId(2)), QStringLiteral("2/2"));
    EXPECT_EQ(keysOf(cache.selectUserToRoomRelationsByRoomId(1)), QStringLiteral("1/1"));
    EXPECT_TRUE(cache.findUserToRoomRelationByUserIdAndRoomId(2, 1).isNull());
    EXPECT_EQ(cache.selectAllUserToRoomRelations(), dao->selectAllUserToRoomRelations());

    // A refused write changes nothing and tells no one.
    EXPECT_EQ(thrownMessage([&] { cache.insertOrReplaceUserToRoomRelation(relation(9, 1)); }),
              QStringLiteral("constraint failed"));
    // Only users 1 to 4 exist, so the table rejects the row for user 9, and the exception comes
    // before memory or the listener is touched.
    EXPECT_TRUE(cache.findUserToRoomRelationByUserIdAndRoomId(9, 1).isNull());
    EXPECT_EQ(listener.deleted.size(), 1);

    // Four rows at the start, two inserted and one deleted make 5.
    EXPECT_EQ(cache.toString(), QStringLiteral("UserToRoomRelationCache[m_bundlePtr->toString()=QString UserToRoomRelationBundle[m_all.size()=5]]"));
    cache.clear();
    EXPECT_EQ(cache.toString(), QStringLiteral("UserToRoomRelationCache[]"));
}

TEST_F(EntityCacheTest, AMissingServerPropertyIsRememberedUntilAnyPropertyIsWritten)
{
    ServerPropertyCache cache(m_storage->serverPropertyDao());
    StatementTrace trace(database());
    // The first lookup finds no row and the null answer is stored, so the second is answered from
    // memory: one SELECT, one entry.
    EXPECT_TRUE(cache.findServerPropertyByServerPropertyType(ServerPropertyType::ServerId).isNull());
    EXPECT_TRUE(cache.findServerPropertyByServerPropertyType(ServerPropertyType::ServerId).isNull());
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT")), 1);
    EXPECT_EQ(cache.toString(), QStringLiteral("ServerPropertyCache[m_hash.size()=1]"));

    // Writing one type empties the whole hash, the remembered miss of another type included. The
    // written property is not kept either, so the two lookups below cost a SELECT each: 1 + 2 = 3.
    cache.insertOrReplaceServerProperty(ServerProperty::fromWebClientOptions(WebClientOptions()));
    EXPECT_EQ(cache.toString(), QStringLiteral("ServerPropertyCache[m_hash.size()=0]"));
    EXPECT_TRUE(cache.findServerPropertyByServerPropertyType(ServerPropertyType::ServerId).isNull());
    EXPECT_EQ(cache.findServerPropertyByServerPropertyType(ServerPropertyType::WebClientOptions).type(),
              ServerPropertyType::WebClientOptions);
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT")), 3);
    cache.clear();
    EXPECT_EQ(cache.toString(), QStringLiteral("ServerPropertyCache[m_hash.size()=0]"));
}

TEST_F(EntityCacheTest, PassThroughCachesForwardAndClearNothing)
{
    LocalDataItemCache items(m_storage->localDataItemDao());
    const long long id = items.nextLocalDataItemId();
    items.insertOrReplaceLocalDataItem(LocalDataItem(id, LocalDataItemDataType::StorageCache, QByteArray("x")));
    EXPECT_EQ(m_storage->localDataItemDao()->findLocalDataItemByLocalDataItemId(id).data(), QByteArray("x"));
    EXPECT_EQ(items.selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1).size(), 1);
    items.deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    EXPECT_TRUE(items.findLocalDataItemByLocalDataItemId(id).isNull());

    addUsersAndRooms(1, 1);
    UserPictureCache userPictures(m_storage->userPictureDao());
    RoomPictureCache roomPictures(m_storage->roomPictureDao());
    // The last arguments, 7 and 8, are the modification times read back below, the user's from the
    // DAO and the room's through the cache, so both writing and reading are seen to pass through.
    userPictures.insertOrReplaceUserPicture(UserPicture(1, QByteArray("png"), UserPictureProperties(), 1, 7));
    roomPictures.insertOrReplaceRoomPicture(RoomPicture(1, QByteArray("jpg"), RoomPictureProperties(), 1, 8));
    EXPECT_EQ(m_storage->userPictureDao()->userPictureLastModifiedUtcMillisByUserId(1), 7);
    EXPECT_EQ(roomPictures.roomPictureLastModifiedUtcMillisByRoomId(1), 8);
    EXPECT_EQ(userPictures.usersPicturesChecksumByUsersIds({1}),
              m_storage->userPictureDao()->usersPicturesChecksumByUsersIds({1}));

    // An entry is stored in both picture tables by now, yet the caches report 0 because they keep
    // nothing in memory. So clear() cannot change these texts, and the pictures are still found
    // after it.
    const QStringList before{items.toString(), userPictures.toString(), roomPictures.toString()};
    EXPECT_EQ(before, QStringList({QStringLiteral("LocalDataItemCache[Empty]"), QStringLiteral("UserPictureCache[0]"),
                                   QStringLiteral("RoomPictureCache[0]")}));
    items.clear();
    userPictures.clear();
    roomPictures.clear();
    EXPECT_EQ(QStringList({items.toString(), userPictures.toString(), roomPictures.toString()}), before);
    EXPECT_EQ(userPictures.userPictureCount(), 1);
    EXPECT_EQ(roomPictures.findRoomPictureByRoomId(1).lastModifiedUtcMillis(), 8);
}
