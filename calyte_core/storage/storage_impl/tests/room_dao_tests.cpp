/*
 * Covers rooms, room pictures and the relations that make users members of rooms. It checks
 * replacing by key, fallbacks for unreadable values, references that block a delete, and picture
 * checksums compared with separately computed ones. The later tests turn to volume: a lookup over
 * a hundred thousand rooms, which must be split and merged again, and the progress log of a full
 * read.
 */
#include "LogCapture.h"
#include "StorageTestSupport.h"

using storage_test::keysOf;
using storage_test::relation;
using storage_test::sha1OfPairs;
using storage_test::StatementTrace;
using storage_test::StorageTest;
using storage_test::thrownMessage;
using test_support::LogCapture;

namespace {

// Pictures made here differ only in room and last-modified time, the two values that enter the
// checksum.
RoomPicture picture(qint64 roomId, qint64 lastModified)
{
    return RoomPicture(roomId, QByteArray("jpg"), RoomPictureProperties(), 1, lastModified);
}

class RoomDaoTest : public StorageTest
{
protected:
    RoomDao* rooms() const { return m_storage->roomDao(); }
    RoomPictureDao* pictures() const { return m_storage->roomPictureDao(); }
    UserToRoomRelationDao* relations() const { return m_storage->userToRoomRelationDao(); }
};

}  // namespace

TEST_F(RoomDaoTest, RoomsRoundTripAndBadTypesFallBack)
{
    RoomProperties properties;
    properties.setAutoAddNewUsersToThisRoom(true);
    const Room lobby(5, RoomType::Public, QStringLiteral("Lobby \xe2\x9c\x93"), properties, 1, 2);
    rooms()->insertOrReplaceRoom(lobby);
    // Stored after room 5 and with a null name, which must be accepted.
    rooms()->insertOrReplaceRoom(Room(2, RoomType::Private, QString(), RoomProperties(), 3, 4));
    EXPECT_EQ(rooms()->findRoomByRoomId(5), lobby);
    EXPECT_TRUE(rooms()->findRoomByRoomId(6).isNull());
    EXPECT_EQ(rooms()->selectAllRooms().roomIds(), FlatSet<qint64>({2, 5}));

    // Writing id 5 again replaces the row, so there are still two rooms afterwards.
    rooms()->insertOrReplaceRoom(Room(5, RoomType::Private, QStringLiteral("renamed"), RoomProperties(), 1, 9));
    EXPECT_EQ(rooms()->findRoomByRoomId(5).roomName(), QStringLiteral("renamed"));
    EXPECT_EQ(rooms()->selectAllRooms().size(), 2);

    // Neither type 7 nor these properties can be read. The room still comes back, as Private and
    // with default properties, and the read logs a single critical message.
    database()->exec(QStringLiteral("UPDATE ROOM SET ROOM_TYPE = 7, PROPERTIES = x'ff' WHERE ROOM_ID = 2"));
    LogCapture log;
    const Room bad = rooms()->findRoomByRoomId(2);
    EXPECT_EQ(bad.roomType(), RoomType::Private);
    EXPECT_EQ(bad.properties(), RoomProperties());
    EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);

    rooms()->deleteRoomByRoomId(2);
    EXPECT_TRUE(rooms()->findRoomByRoomId(2).isNull());
}

TEST_F(RoomDaoTest, ARoomWithPictureOrMembersCannotGo)
{
    // Room 1 gets a picture and room 2 a member, so each delete is refused for a different reason.
    addUsersAndRooms(1, 2);
    pictures()->insertOrReplaceRoomPicture(picture(1, 5));
    relations()->insertOrReplaceUserToRoomRelation(relation(1, 2));
    for (qint64 roomId : {1, 2}) {
        SCOPED_TRACE(roomId);
        EXPECT_EQ(thrownMessage([&] { rooms()->deleteRoomByRoomId(roomId); }), QStringLiteral("constraint failed"));
    }
    // The reference is checked on both sides: first user 9 is unknown, then room 9.
    EXPECT_EQ(thrownMessage([&] { relations()->insertOrReplaceUserToRoomRelation(relation(9, 1)); }),
              QStringLiteral("constraint failed"));
    EXPECT_EQ(thrownMessage([&] { relations()->insertOrReplaceUserToRoomRelation(relation(1, 9)); }),
              QStringLiteral("constraint failed"));
    // Once the picture is gone, nothing refers to room 1 any more and the same delete succeeds.
    pictures()->deleteRoomPictureByRoomId(1);
    rooms()->deleteRoomByRoomId(1);
    EXPECT_TRUE(rooms()->findRoomByRoomId(1).isNull());
}

TEST_F(RoomDaoTest, PicturesAndTheirChecksumAgainstAnIndependentSha1)
{
    addUsersAndRooms(0, 9);
    // A room without a picture reports -1 as its time, while the lookup of the picture itself
    // gives a null object.
    EXPECT_EQ(pictures()->roomPictureLastModifiedUtcMillisByRoomId(3), -1);
    EXPECT_EQ(pictures()->roomPictureCount(), 0);
    EXPECT_TRUE(pictures()->findRoomPictureByRoomId(3).isNull());
    EXPECT_EQ(pictures()->roomPicturesChecksumByRoomIds({}), sha1OfPairs({}));

    // The length is passed because the data begins with a zero byte, at which a plain C string
    // would end.
    const RoomPicture stored(3, QByteArray("\x00\xff", 2), RoomPictureProperties(), 7, 100);
    pictures()->insertOrReplaceRoomPicture(stored);
    pictures()->insertOrReplaceRoomPicture(picture(5, 200));
    pictures()->insertOrReplaceRoomPicture(picture(9, 900));
    EXPECT_EQ(pictures()->findRoomPictureByRoomId(3), stored);
    EXPECT_EQ(pictures()->roomPictureLastModifiedUtcMillisByRoomId(5), 200);
    EXPECT_EQ(pictures()->roomPictureCount(), 3);

    // Room 4 has no picture and adds nothing to the checksum. The pairs enter in ascending order
    // of room id, whatever order the set was written in.
    const FlatSet<qint64> set{5, 3, 4};
    EXPECT_EQ(pictures()->roomPicturesChecksumByRoomIds(set), sha1OfPairs({{3, 100}, {5, 200}}));
    // Room 9 is outside the set, so its change must leave the checksum alone; the change to room 5
    // after it must show.
    pictures()->insertOrReplaceRoomPicture(picture(9, 901));
    EXPECT_EQ(pictures()->roomPicturesChecksumByRoomIds(set), sha1OfPairs({{3, 100}, {5, 200}}));
    pictures()->insertOrReplaceRoomPicture(picture(5, 201));
    EXPECT_EQ(pictures()->roomPicturesChecksumByRoomIds(set), sha1OfPairs({{3, 100}, {5, 201}}));
    EXPECT_EQ(pictures()->roomPictureCount(), 3);
}

TEST_F(RoomDaoTest, MembershipsAreKeyedByUserAndRoom)
{
    addUsersAndRooms(9, 9);
    EXPECT_TRUE(relations()->findUserToRoomRelationByUserIdAndRoomId(1, 7).isNull());
    relations()->insertOrReplaceUserToRoomRelation(relation(1, 7));
    // Same user and room as the line before, so this replaces the relation instead of adding one,
    // and makes the user a moderator.
    relations()->insertOrReplaceUserToRoomRelation(relation(1, 7, true));
    relations()->insertOrReplaceUserToRoomRelation(relation(9, 7));
    relations()->insertOrReplaceUserToRoomRelation(relation(2, 7));
    relations()->insertOrReplaceUserToRoomRelation(relation(1, 8));
    relations()->insertOrReplaceUserToRoomRelation(relation(3, 4));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM USER_TO_ROOM_RELATION WHERE USER_ID = 1 AND ROOM_ID = 7")),
              QStringLiteral("1"));
    EXPECT_TRUE(relations()->findUserToRoomRelationByUserIdAndRoomId(1, 7).properties().isModerator());

    // Keys read user/room. User 9 was stored before user 2 but is listed after, so the order is by
    // id. For rooms 8 and 4 it is by user first: 1/8 comes before 3/4.
    EXPECT_EQ(keysOf(relations()->selectUserToRoomRelationsByUserId(1)), QStringLiteral("1/7 1/8"));
    EXPECT_EQ(keysOf(relations()->selectUserToRoomRelationsByRoomId(7)), QStringLiteral("1/7 2/7 9/7"));
    EXPECT_EQ(keysOf(relations()->selectUserToRoomRelationsByRoomIds({8, 4})), QStringLiteral("1/8 3/4"));
    EXPECT_TRUE(relations()->selectUserToRoomRelationsByRoomIds({}).isEmpty());

    // User 1 shares room 7 with 2 and 9 and is alone in room 8, and is listed once in spite of two
    // rooms. The user is part of the result even without any room, as for user 5.
    EXPECT_EQ(relations()->userIdsByMutualRooms(1), (QList<long long>{1, 2, 9}));
    EXPECT_EQ(relations()->userIdsByMutualRooms(5), (QList<long long>{5}));
    EXPECT_EQ(relations()->userIdsByMutualRooms(3), (QList<long long>{3}));

    // Only room 8 is left to user 1, so the users met through room 7 drop out.
    relations()->deleteUserToRoomRelationByUserIdAndRoomId(1, 7);
    EXPECT_EQ(relations()->userIdsByMutualRooms(1), (QList<long long>{1}));
}

TEST_F(RoomDaoTest, MembershipsOfAHundredThousandRoomsRunInChunksMergedInOrder)
{
    addUsersAndRooms(3, 100000);
    // The rooms lie around a cut, 5000 and 5001, and far apart. User 1's rooms come from the
    // second and the last chunk yet must precede user 2's from the first, so joining the chunks'
    // results end to end would give the wrong order.
    const QList<QPair<qint64, qint64>> members{{1, 100000}, {1, 5001}, {2, 5000}, {2, 1}, {3, 77777}, {3, 4999}};
    for (const auto& m : members)
        relations()->insertOrReplaceUserToRoomRelation(relation(m.first, m.second));
    QList<qint64> roomIds;
    for (qint64 id = 1; id <= 100000; ++id)
        roomIds.append(id);
    StatementTrace trace(database());
    EXPECT_EQ(keysOf(relations()->selectUserToRoomRelationsByRoomIds(FlatSet<qint64>(roomIds))),
              QStringLiteral("1/5001 1/100000 2/1 2/5000 3/4999 3/77777"));
    // 100000 ids at 5000 to a statement make 20 statements.
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT * FROM USER_TO_ROOM_RELATION WHERE ROOM_ID IN (")), 20);
}

TEST_F(RoomDaoTest, ReadingAllMembershipsLogsItsProgress)
{
    {
        // The inner scope ends this capture before the second read. An empty table logs just the
        // opening and closing lines, with no progress between them.
        LogCapture log;
        EXPECT_TRUE(relations()->selectAllUserToRoomRelations().isEmpty());
        const QStringList lines = log.messages(QtDebugMsg);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines.at(0), QStringLiteral("Reading 0 user-to-room relations..."));
        EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Done. Read 0 user-to-room relations in ")));
        EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(" millis.")));
    }
    addUsersAndRooms(400, 300);
    // Pairing every user with every room gives 400 * 300 = 120000 relations, far quicker than
    // storing them one by one.
    database()->exec(QStringLiteral("INSERT INTO USER_TO_ROOM_RELATION SELECT USER_ID, ROOM_ID, x'' FROM USER, ROOM"));
    LogCapture log;
    const UserToRoomRelationSet all = relations()->selectAllUserToRoomRelations();
    EXPECT_EQ(all.size(), 120000);
    EXPECT_EQ(all.list().first().userId(), 1);
    EXPECT_EQ(all.list().last().userId(), 400);
    const QStringList lines = log.messages(QtDebugMsg);
    // Progress appears after each 50000 rows and once more at the end: 50000 of 120000 is 41.67%,
    // 100000 is 83.33%, and the last line is 100%. With the opening and closing lines that makes
    // five.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(0), QStringLiteral("Reading 120000 user-to-room relations..."));
    EXPECT_EQ(lines.at(1), QStringLiteral("50000 - 41.67%"));
    EXPECT_EQ(lines.at(2), QStringLiteral("100000 - 83.33%"));
    EXPECT_EQ(lines.at(3), QStringLiteral("120000 - 100.00%"));
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("Done. Read 120000 user-to-room relations in ")));
}
