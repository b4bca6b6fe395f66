/*
 * Checks the map from user id to read time and its byte form, a bare run of 16-byte pairs without
 * a count or header. A helper builds such pairs by hand, so writing and reading are each compared
 * with bytes made outside the class.
 */
#include "TestUtil.h"
#include "TextMessageReadTimestamps.h"

#include <QMap>
#include <QtEndian>
#include <gtest/gtest.h>

using test_support::hex;

namespace {

// The id comes first, then the time, both as 8 little-endian bytes whatever the host's byte order.
QByteArray pair(qint64 userId, qint64 readUtcMillis)
{
    QByteArray bytes(16, Qt::Uninitialized);
    qToLittleEndian<qint64>(userId, bytes.data());
    qToLittleEndian<qint64>(readUtcMillis, bytes.data() + 8);
    return bytes;
}

}  // namespace

TEST(TextMessageReadTimestampsTest, ByteFormListsUsersAscending)
{
    TextMessageReadTimestamps timestamps;
    EXPECT_EQ(timestamps.toByteArray(), QByteArray());
    EXPECT_EQ(timestamps.toString(), QStringLiteral("TextMessageReadTimestamps[]"));

    timestamps.insert(9, 90);
    timestamps.insert(2, 20);
    timestamps.insert(5, -1);
    EXPECT_EQ(timestamps.toByteArray(), pair(2, 20) + pair(5, -1) + pair(9, 90));
    // Literal bytes pin the layout independently of the helper: id 2, then 20 as hex 14.
    EXPECT_EQ(timestamps.toByteArray().left(16),
              hex("02 00 00 00 00 00 00 00 14 00 00 00 00 00 00 00"));
    EXPECT_EQ(timestamps.userIds(), (QList<qint64>{2, 5, 9}));
    EXPECT_EQ(timestamps.toString(), QStringLiteral("TextMessageReadTimestamps[2:20, 5:-1, 9:90]"));
    EXPECT_EQ(TextMessageReadTimestamps::fromByteArray(timestamps.toByteArray()), timestamps);
}

TEST(TextMessageReadTimestampsTest, ReadingKeepsWholePairsOnly)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QMap<qint64, qint64> expected;
    };
    // The number of pairs is the size divided by 16, rounded down: 24 bytes give one, 35 give two
    // and 15 give none. When a user occurs twice, the later pair wins.
    const QList<Case> cases = {
        {"empty", QByteArray(), {}},
        {"one pair", pair(3, 10), {{3, 10}}},
        {"one pair and a lone user id", pair(3, 10) + pair(4, 11).left(8), {{3, 10}}},
        {"two pairs", pair(3, 10) + pair(5, 15), {{3, 10}, {5, 15}}},
        {"two pairs and an uneven tail", pair(3, 10) + pair(5, 15) + QByteArray(3, '\x7f'), {{3, 10}, {5, 15}}},
        {"short of one pair", pair(3, 10).left(15), {}},
        {"the same user twice", pair(4, 10) + pair(4, 20), {{4, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextMessageReadTimestamps::fromByteArray(c.bytes).userIdToReadUtcMillisMap(), c.expected);
    }
}

TEST(TextMessageReadTimestampsTest, InsertReplacesWhetherEarlierOrLater)
{
    TextMessageReadTimestamps timestamps;
    timestamps.insert(4, 20);
    // The earlier time 5 replaces 20, so a caller who wants the latest time kept must compare
    // before inserting.
    timestamps.insert(4, 5);
    EXPECT_EQ(timestamps.userIdToReadUtcMillisMap(), (QMap<qint64, qint64>{{4, 5}}));
    EXPECT_TRUE(timestamps.contains(4));
    EXPECT_FALSE(timestamps.contains(5));
    timestamps.clear();
    EXPECT_FALSE(timestamps.contains(4));
    EXPECT_EQ(timestamps, TextMessageReadTimestamps());
}
