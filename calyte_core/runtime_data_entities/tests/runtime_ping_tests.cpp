/*
 * Checks the window of recent round-trip times, the scores worked out from it, and the texts of
 * scores and per-user times. Samples are mostly consecutive numbers, so the expected window can be
 * read off directly: after 100 appends of 1 to 100, the last 64 start at 37.
 */
#include "PingStats.h"
#include "PingTimes.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Gives count consecutive values from first on: range(37, 64) runs from 37 to 100.
QList<short> range(int first, int count)
{
    QList<short> values;
    for (int i = 0; i < count; ++i)
        values.append(static_cast<short>(first + i));
    return values;
}

}  // namespace

TEST(PingStatsTest, AppendingKeepsTheLast64InOrder)
{
    const struct
    {
        int appended;
        QList<short> expected;
    } cases[] = {
        {0, {}},
        {1, range(1, 1)},
        {64, range(1, 64)},
        {65, range(2, 64)},
        {100, range(37, 64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appended);
        PingStats stats;
        for (int i = 1; i <= c.appended; ++i)
            stats.appendRoundTripTimeInMillis(static_cast<short>(i));
        EXPECT_EQ(stats.roundTripTimes(), c.expected);
    }

    // A longer list handed in is kept whole until the next append trims it.
    PingStats stats(range(0, 80));
    // The constructor does not trim, unlike append.
    EXPECT_EQ(stats.roundTripTimes().size(), 80);
    stats.appendRoundTripTimeInMillis(500);
    // Appending to 0 to 79 makes 81 samples, so the oldest 17 go in one step: 17 to 79 are 63
    // values, and 500 is the 64th.
    EXPECT_EQ(stats.roundTripTimes(), range(17, 63) + QList<short>{500});
    stats.clear();
    EXPECT_TRUE(stats.roundTripTimes().isEmpty());
}

TEST(PingStatsTest, Tail)
{
    const PingStats stats(range(1, 64));
    const struct
    {
        // Wide enough for the extreme cases below, which catch arithmetic such as size minus n
        // overflowing.
        long long n;
        QList<short> expected;
    } cases[] = {
        {0, {}},
        {-5, {}},
        {std::numeric_limits<long long>::min(), {}},
        {1, {64}},
        {3, {62, 63, 64}},
        {64, range(1, 64)},
        {1000, range(1, 64)},
        {std::numeric_limits<long long>::max(), range(1, 64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(stats.tail(c.n).roundTripTimes(), c.expected);
    }
    EXPECT_TRUE(PingStats().tail(3).roundTripTimes().isEmpty());
}

TEST(PingStatsTest, ScoreIsTheIntegerMeanOfSamplesAndOfTheirChanges)
{
    // Latency is the sum divided by the sample count; jitter is the sum of absolute changes
    // divided by the number of changes, one fewer. For 10, 14, 12 that gives 36 / 3 = 12 and (4 +
    // 2) / 2 = 3. With no samples or just one there are no changes, so jitter is 0.
    const struct
    {
        QList<short> samples;
        short latency;
        short jitter;
    } cases[] = {
        {{}, 0, 0},
        {{17}, 17, 0},
        {{10, 14, 12}, 12, 3},
        {{10, 11}, 10, 1},        // 21 / 2 truncates
        {{5, 5, 5, 5}, 5, 0},
        {{100, 0, 100, 0}, 50, 100},
        {{-3, -4}, -3, 1},        // truncation toward zero
        {{32767, 32767}, 32767, 0},
        {{0, 32767, 0}, 10922, 32767},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(PingStats(c.samples).pingScore(), PingScore(c.latency, c.jitter));
    }

    // A full window of the largest times must not overflow the means.
    PingStats full;
    // The window ends with 32 samples of each value, whose mean of 32383.5 truncates to 32383.
    // Their sum, 2072544, is far beyond a short; each change is 767.
    for (int i = 0; i < 200; ++i)
        full.appendRoundTripTimeInMillis(i % 2 ? 32767 : 32000);
    EXPECT_EQ(full.pingScore(), PingScore(32383, 767));
}

TEST(PingScoreAndTimesTest, Text)
{
    EXPECT_EQ(PingScore(12, 3).toString(), "QString PingScore[m_latencyInMillis=12, m_jitterInMillis=3]");
    EXPECT_EQ(PingTimes().toString(), "QString PingTimes[]");

    PingTimes times;
    // Inserted out of key order on purpose: the text sorts by user id, and user 7 keeps both
    // lists, the later one printed first.
    times.insert(9, {22});
    times.insert(7, {40, 38});
    times.insert(7, {12, 15, 11});
    times.insert(-1, {});
    EXPECT_EQ(times.toString(),
              "QString PingTimes[-1={}, 7={12,15,11}, 7={40,38}, 9={22}]");
    // Counts entries rather than distinct users, so the two lists of user 7 count separately.
    EXPECT_EQ(times.userIdToRoundTripTimes().size(), 4);
}
