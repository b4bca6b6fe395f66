/*
 * Pins the byte stream behind UsersToRoomsChart::checksum() and the chart's behaviour as a value.
 * The small builders rel(), times() and sample() make the inputs; the first test writes the
 * expected streams out by hand and hashes them with sha1(), and later ones compare whole charts
 * with the one from sample(). Null flag, target user, user times, room times and relations enter
 * the stream in that order. A change to this order or to a number's width gives other checksums
 * for the same data.
 */
#include "TestUtil.h"
#include "UsersToRoomsChart.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <utility>

using test_support::hex;

namespace {

QByteArray sha1(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

UserToRoomRelation rel(qint64 userId, qint64 roomId, bool pinned = false)
{
    UserToRoomRelationProperties p;
    p.setPinned(pinned);
    return UserToRoomRelation(userId, roomId, p);
}

EntityIdToLastModifiedMap times(const QList<std::pair<qint64, qint64>>& entries)
{
    EntityIdToLastModifiedMap map;
    for (const auto& e : entries)
        map.insert(e.first, e.second);
    return map;
}

// Users 3 and 5 share room 10, and only the relation of user 5 is pinned. The tests below rebuild
// this chart in another order or with one change, so new values here must be carried over to them.
UsersToRoomsChart sample()
{
    return UsersToRoomsChart(5, times({{3, 1000}, {5, 2000}}), times({{10, 3000}}),
                             UserToRoomRelationSet({rel(3, 10), rel(5, 10, true)}));
}

}  // namespace

TEST(UsersToRoomsChartTest, ChecksumOfFixedStreams)
{
    // Taken from the class and not written out as bytes, so the relation case fixes where the blob
    // stands in the stream but not what it contains.
    const QByteArray defaultProperties = UserToRoomRelationProperties().toByteArray();
    struct Case
    {
        const char* name;
        UsersToRoomsChart chart;
        QByteArray stream;
    };
    // Ids and times take eight bytes, least significant first: 1000 is 0x3E8 and becomes E8 03
    // followed by six zero bytes. Sections are sorted by id whatever the order of the input, so
    // users 4 and 3 are written as 3, 4, and the relation of user 1 with room 20 precedes that of
    // user 2 with room 10.
    const QList<Case> cases{
        {"null chart", UsersToRoomsChart(), hex("01 0000000000000000")},
        {"target 0, empty", UsersToRoomsChart(0, {}, {}, {}), hex("00 0000000000000000")},
        {"target 5, empty", UsersToRoomsChart(5, {}, {}, {}), hex("00 0500000000000000")},
        {"negative target", UsersToRoomsChart(-2, {}, {}, {}), hex("00 FEFFFFFFFFFFFFFF")},
        {"one user", UsersToRoomsChart(5, times({{3, 1000}}), {}, {}),
         hex("00 0500000000000000 0300000000000000 E803000000000000")},
        {"users then rooms", UsersToRoomsChart(5, times({{4, 1}, {3, 2}}), times({{7, 3}}), {}),
         hex("00 0500000000000000 0300000000000000 0200000000000000 0400000000000000 0100000000000000"
             "0700000000000000 0300000000000000")},
        {"relations with their properties blob, no prefix",
         UsersToRoomsChart(5, {}, {}, UserToRoomRelationSet({rel(2, 10), rel(1, 20)})),
         hex("00 0500000000000000 0100000000000000 1400000000000000") + defaultProperties
             + hex("0200000000000000 0A00000000000000") + defaultProperties},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray checksum = c.chart.checksum();
        EXPECT_EQ(checksum.size(), 20);
        EXPECT_EQ(checksum, sha1(c.stream));
    }

    // A literal digest does not depend on the sha1() helper, so a change of algorithm on both
    // sides would still be noticed.
    EXPECT_EQ(UsersToRoomsChart(5, {}, {}, {}).checksum(), hex("350f50f89a7d6fa8b87c81cee3e7284e18bffba1"));
    // Both streams end in eight zero bytes; only the leading flag, 01 against 00, keeps a null
    // chart apart from one for user 0.
    EXPECT_NE(UsersToRoomsChart().checksum(), UsersToRoomsChart(0, {}, {}, {}).checksum());
}

TEST(UsersToRoomsChartTest, ChecksumIndependentOfFillOrder)
{
    EntityIdToLastModifiedMap usersBackwards;
    usersBackwards.insert(5, 2000);
    usersBackwards.insert(3, 1000);
    UserToRoomRelationSet relationsByInsert;
    relationsByInsert.insert(rel(5, 10, true));
    relationsByInsert.insert(rel(3, 10));
    const UsersToRoomsChart other(5, usersBackwards, times({{10, 3000}}), relationsByInsert);
    // The relation of user 5 is listed twice and has to enter the stream once for the checksum to
    // match.
    const UsersToRoomsChart fromUnsortedList(5, times({{5, 2000}, {3, 1000}}), times({{10, 3000}}),
                                             UserToRoomRelationSet({rel(5, 10, true), rel(3, 10), rel(5, 10, true)}));

    EXPECT_EQ(other.checksum(), sample().checksum());
    EXPECT_EQ(fromUnsortedList.checksum(), sample().checksum());
    EXPECT_EQ(other, sample());
}

TEST(UsersToRoomsChartTest, ChecksumFollowsEveryChange)
{
    struct Case
    {
        const char* name;
        UsersToRoomsChart chart;
    };
    // Each chart differs from sample() in one place. In the last one user 3 loses its time but
    // keeps its relation, so a relation does not need a matching entry in the user times.
    const QList<Case> cases{
        {"target user", UsersToRoomsChart(6, times({{3, 1000}, {5, 2000}}), times({{10, 3000}}),
                                          UserToRoomRelationSet({rel(3, 10), rel(5, 10, true)}))},
        {"user time", UsersToRoomsChart(5, times({{3, 1001}, {5, 2000}}), times({{10, 3000}}),
                                        UserToRoomRelationSet({rel(3, 10), rel(5, 10, true)}))},
        {"room time", UsersToRoomsChart(5, times({{3, 1000}, {5, 2000}}), times({{10, 3001}}),
                                        UserToRoomRelationSet({rel(3, 10), rel(5, 10, true)}))},
        {"pinned flag", UsersToRoomsChart(5, times({{3, 1000}, {5, 2000}}), times({{10, 3000}}),
                                          UserToRoomRelationSet({rel(3, 10, true), rel(5, 10, true)}))},
        {"relation gone", UsersToRoomsChart(5, times({{3, 1000}, {5, 2000}}), times({{10, 3000}}),
                                            UserToRoomRelationSet({rel(5, 10, true)}))},
        {"user gone", UsersToRoomsChart(5, times({{5, 2000}}), times({{10, 3000}}),
                                        UserToRoomRelationSet({rel(3, 10), rel(5, 10, true)}))},
    };
    const QByteArray original = sample().checksum();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.chart.checksum(), original);
        EXPECT_NE(c.chart, sample());
    }
}

TEST(UsersToRoomsChartTest, SectionsCarryNoCounts)
{
    // The same entry in the user section or in the room section gives the same stream.
    const UsersToRoomsChart asUser(5, times({{3, 1000}}), {}, {});
    const UsersToRoomsChart asRoom(5, {}, times({{3, 1000}}), {});
    // Both streams are 00, then 5, 3 and 1000 in eight bytes each. Equal checksums therefore do
    // not prove equal charts; the comparison operator tells such a pair apart.
    EXPECT_EQ(asUser.checksum(), asRoom.checksum());
    EXPECT_NE(asUser, asRoom);
}

TEST(UsersToRoomsChartTest, AccessorsCopiesAndMoves)
{
    const UsersToRoomsChart chart = sample();
    EXPECT_FALSE(chart.isNull());
    EXPECT_EQ(chart.targetUserId(), 5);
    EXPECT_EQ(chart.userIdToLastModifiedPairs(), times({{3, 1000}, {5, 2000}}));
    EXPECT_EQ(chart.roomIdToLastModifiedPairs(), times({{10, 3000}}));
    EXPECT_EQ(chart.userToRoomRelations().size(), 2);

    // The accessors of a null chart give 0 and empty collections, just like a chart built for user
    // 0 with nothing in it, so isNull() is needed to separate the two.
    const UsersToRoomsChart null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.targetUserId(), 0);
    EXPECT_TRUE(null.userIdToLastModifiedPairs().isEmpty());
    EXPECT_TRUE(null.roomIdToLastModifiedPairs().isEmpty());
    EXPECT_TRUE(null.userToRoomRelations().isEmpty());

    UsersToRoomsChart target;
    UsersToRoomsChart source = sample();
    target = std::move(source);
    EXPECT_EQ(target, sample());
    UsersToRoomsChart copy(target);
    EXPECT_EQ(copy.checksum(), sample().checksum());
}

TEST(UsersToRoomsChartTest, Text)
{
    EXPECT_EQ(UsersToRoomsChart().toString(), QStringLiteral("QString UsersToRoomsChart[Null]"));
    EXPECT_EQ(sample().toString(),
              QStringLiteral("QString UsersToRoomsChart[m_targetUserId=5, m_userIdToLastModifiedPairs.size()=2, "
                             "m_roomIdToLastModifiedPairs.size()=1, m_userToRoomRelations.size()=2]"));
}
