/*
 * Checks which users, rooms and relations the server puts in a client's chart, and when it sends
 * the chart at all. The client passes the checksum of the chart it holds; a match brings back a
 * null chart, anything else the whole one. The tests change relations directly in the engine and
 * then ask again as member, outsider or administrator.
 */
#include "UserRequestsFixture.h"

#include "NetworkMessageClasses.h"
#include "Storage.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationDao.h"
#include "UserToRoomRelationEngine.h"

#include <gtest/gtest.h>

using namespace client_server_protocol;

namespace {

class UsersToRoomsChartTest : public UserRequestsFixture
{
protected:
    // A missing reply also returns a null chart, which looks like "unchanged"; the expectation
    // inside is what tells the two apart.
    UsersToRoomsChart chartOf(const Client& client, const QByteArray& checksum = QByteArray())
    {
        const auto response =
            ask<UsersToRoomsChartResponse>(client.client, UsersToRoomsChartRequest(Request::nextRequestId(), checksum));
        EXPECT_NE(response, nullptr);
        return response.isNull() ? UsersToRoomsChart() : response->chart();
    }
};

TEST_F(UsersToRoomsChartTest, TheClientsChecksumGivesANullChartUntilTheChartChanges)
{
    startWithUsers();
    const UsersToRoomsChart first = chartOf(m_member);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.targetUserId(), 3);
    EXPECT_TRUE(chartOf(m_member, first.checksum()).isNull());
    // An empty or a wrong checksum gets the whole chart.
    EXPECT_EQ(chartOf(m_member), first);
    // This needs checksums longer than 19 bytes: a shorter one would pass through left(19) uncut
    // and count as a match.
    EXPECT_EQ(chartOf(m_member, first.checksum().left(19)), first);

    // The stranger joins one of the requester's rooms.
    engine()->userToRoomRelationEngine()->createUserToRoomRelation(
        UserToRoomRelation(4, 11, UserToRoomRelationProperties()));
    // Sends the checksum from before the join, so a whole chart here proves that the new relation
    // altered it.
    const UsersToRoomsChart joined = chartOf(m_member, first.checksum());
    ASSERT_FALSE(joined.isNull());
    EXPECT_NE(joined.checksum(), first.checksum());
    EXPECT_TRUE(joined.userIdToLastModifiedPairs().contains(4));
    EXPECT_TRUE(chartOf(m_member, joined.checksum()).isNull());
}

TEST_F(UsersToRoomsChartTest, AMembersChartKeepsAnAuthorWhoLeftAndNoStrangerWhileAnAdministratorsHoldsEveryone)
{
    startWithUsers();
    // The administrator wrote in room 10 and leaves it.
    engine()->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(1, 10);

    const UsersToRoomsChart member = chartOf(m_member);
    // User 1 stays listed for what he wrote although his relation is gone, while users 2 and 4 are
    // absent.
    EXPECT_EQ(member.userIdToLastModifiedPairs().keys(), (QList<qint64>{1, 3, 5}));
    EXPECT_EQ(member.roomIdToLastModifiedPairs().keys(), (QList<qint64>{10, 11}));
    for (const UserToRoomRelation& relation : member.userToRoomRelations())
        EXPECT_NE(relation.userId(), 1);

    // The stranger's own chart: himself and no room.
    const UsersToRoomsChart outsider = chartOf(m_outsider);
    EXPECT_EQ(outsider.userIdToLastModifiedPairs().keys(), (QList<qint64>{4}));
    EXPECT_TRUE(outsider.roomIdToLastModifiedPairs().isEmpty());

    const UsersToRoomsChart admin = chartOf(m_admin);
    EXPECT_EQ(admin.userIdToLastModifiedPairs().keys(), (QList<qint64>{1, 2, 3, 4, 5}));
    // Seeing all five users does not bring their rooms along.
    EXPECT_TRUE(admin.roomIdToLastModifiedPairs().isEmpty());
}

}  // namespace
