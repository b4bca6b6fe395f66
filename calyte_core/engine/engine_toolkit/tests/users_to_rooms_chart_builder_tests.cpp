/*
 * Checks which users, rooms and memberships a chart lists for a given requester. The fixture
 * stores users, rooms, relations and one message; the tests build charts or user sets from that
 * data and compare ids and modification times. The flag of build() and users() chooses between the
 * requester's own view (true) and everything (false), while buildMasterChart() is checked for an
 * administrator, whose user list reaches beyond his rooms.
 */
#include "EngineError.h"
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "TextMessage.h"
#include "UsersToRoomsChartBuilder.h"

#include <gtest/gtest.h>

using engine_test::EngineTest;
using test_support::LogCapture;

namespace {

// Users 1 (administrator) to 4, each last modified at 100 times its id; rooms 10 (users 1
// and 2) and 20 (users 3 and 4), last modified at 1000 and 2000; user 4 wrote in room 10 and
// left it.
class UsersToRoomsChartBuilderTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Distinct times make a mixed-up id visible in the maps: user 3 has to come with 300, room
        // 20 with 2000.
        for (qint64 userId : {1, 2, 3, 4})
            storage()->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                           QStringLiteral("hash"), UserStatus::Active, userId == 1,
                                                           UserProperties(), 10, userId * 100));
        for (qint64 roomId : {10, 20})
            storage()->roomDao()->insertOrReplaceRoom(
                Room(roomId, RoomType::Public, QStringLiteral("room"), RoomProperties(), 10, roomId * 100));
        storeRelation(1, 10);
        storeRelation(2, 10);
        storeRelation(3, 20);
        storeRelation(4, 20);
        storage()->textMessageDao()->insertTextMessage(TextMessage(1, 4, 10, 0, TextMessageType::Regular,
                                                                   TextMarkupType::TextPlain, QStringLiteral("hi"),
                                                                   TextMessageProperties(), 10, 10));
    }

    // Reads the expected relations back from storage, so the tests name id pairs and need not
    // repeat the other fields. The pairs passed in must have been stored.
    UserToRoomRelationSet relationsOf(const QList<std::pair<qint64, qint64>>& pairs) const
    {
        QList<UserToRoomRelation> relations;
        for (const auto& [userId, roomId] : pairs)
            relations.append(storage()->userToRoomRelationDao()->findUserToRoomRelationByUserIdAndRoomId(userId, roomId));
        return UserToRoomRelationSet(relations);
    }
};

}  // namespace

TEST_F(UsersToRoomsChartBuilderTest, AnAdministratorsMasterChartHasAllUsersButOnlyHisRooms)
{
    const UsersToRoomsChart chart = UsersToRoomsChartBuilder(1, engine()).buildMasterChart();
    EXPECT_EQ(chart.targetUserId(), 1);
    EXPECT_EQ(chart.userIdToLastModifiedPairs(),
              (EntityIdToLastModifiedMap{{1, 100}, {2, 200}, {3, 300}, {4, 400}}));
    // The administrator flag widens the user list but not the rooms: user 1 belongs to room 10
    // alone, so room 20 and the relations of users 3 and 4 stay out.
    EXPECT_EQ(chart.roomIdToLastModifiedPairs(), (EntityIdToLastModifiedMap{{10, 1000}}));
    EXPECT_EQ(chart.userToRoomRelations(), relationsOf({{1, 10}, {2, 10}}));
}

TEST_F(UsersToRoomsChartBuilderTest, AMembersMasterChartListsTheAuthorsOfHisRooms)
{
    const UsersToRoomsChartBuilder builder(2, engine());
    // Users 1 and 2 are members of room 10 and user 4 wrote there; user 3 shares nothing with user
    // 2.
    EXPECT_EQ(builder.users(true).userIds(), (FlatSet<qint64>{1, 2, 4}));
    const UsersToRoomsChart chart = builder.build(true);
    EXPECT_EQ(chart.userIdToLastModifiedPairs(), (EntityIdToLastModifiedMap{{1, 100}, {2, 200}, {4, 400}}));
    EXPECT_EQ(chart.roomIdToLastModifiedPairs(), (EntityIdToLastModifiedMap{{10, 1000}}));
    // User 4 is listed as an author, yet his relation to room 20 is not, as that room is outside
    // this chart.
    EXPECT_EQ(chart.userToRoomRelations(), relationsOf({{1, 10}, {2, 10}}));

    // A user in no room sees himself only.
    storage()->userDao()->insertOrReplaceUser(engine_test::testUser(5));
    EXPECT_EQ(UsersToRoomsChartBuilder(5, engine()).users(true).userIds(), FlatSet<qint64>{5});
}

TEST_F(UsersToRoomsChartBuilderTest, TheFullChartHasEverything)
{
    // User 3 is no administrator and belongs to room 20 alone; with false the chart still covers
    // both rooms.
    const UsersToRoomsChart chart = UsersToRoomsChartBuilder(3, engine()).build(false);
    EXPECT_EQ(chart.userIdToLastModifiedPairs().size(), 4);
    EXPECT_EQ(chart.roomIdToLastModifiedPairs(), (EntityIdToLastModifiedMap{{10, 1000}, {20, 2000}}));
    EXPECT_EQ(chart.userToRoomRelations(), relationsOf({{1, 10}, {2, 10}, {3, 20}, {4, 20}}));
}

TEST_F(UsersToRoomsChartBuilderTest, AMissingRequesterIsLoggedAndNotListed)
{
    // QDebug writes a QString in quotation marks, so the expected log text needs them too.
    const QString notFound = QLatin1Char('"') + EngineError::msgUserNotFoundByUserId(9) + QLatin1Char('"');
    LogCapture log;
    EXPECT_EQ(UsersToRoomsChartBuilder(9, engine()).users(false).userIds(), (FlatSet<qint64>{1, 2, 3, 4}));
    // Without a record the requester's own view is empty, not even holding his id, whereas the
    // full list above is unaffected. Each of the two calls logs the missing user once.
    EXPECT_TRUE(UsersToRoomsChartBuilder(9, engine()).users(true).isEmpty());
    EXPECT_EQ(log.messages(QtCriticalMsg), (QStringList{notFound, notFound}));
}
