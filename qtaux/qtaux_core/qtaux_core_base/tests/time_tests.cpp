/*
 * Checks time formatting, time ranges and call statistics against fixed values. The expected dates
 * are in UTC and use English month and day names.
 */
#include "CallStats.h"
#include "TestUtil.h"
#include "TimeRange.h"
#include "TimeUtil.h"

#include <gtest/gtest.h>

TEST(TimeUtilTest, FormatUptime)
{
    // Units above the largest non-zero one are left out, while zeros below it stay: 61000 gives
    // 1m:1s:0z. Zero itself gives an empty text. INT64_MIN has no positive counterpart in 64 bits,
    // so its last unit is 808 where INT64_MAX has 807.
    const QList<QPair<qint64, QString>> cases = {
        {90061001, "1d:1h:1m:1s:1z"},
        {86400000, "1d:0h:0m:0s:0z"},
        {61000, "1m:1s:0z"},
        {3600000, "1h:0m:0s:0z"},
        {1000, "1s:0z"},
        {5, "5z"},
        {999, "999z"},
        {-5, "-5z"},
        {-90061001, "-1d:1h:1m:1s:1z"},
        {0, ""},
        {INT64_MAX, "106751991167d:7h:12m:55s:807z"},
        {INT64_MIN, "-106751991167d:7h:12m:55s:808z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeUtil::formatUptime(c.first), c.second) << c.first;
}

TEST(TimeUtilTest, FormatDateTimeInUtc)
{
    EXPECT_EQ(TimeUtil::formatDateTime(0, "MMM d, yyyy HH:mm:ss"), "Jan 1, 1970 00:00:00");
    EXPECT_EQ(TimeUtil::formatDateTime(1700000000123, "yyyy-MM-dd HH:mm:ss.zzz dddd"),
              "2023-11-14 22:13:20.123 Tuesday");
}

TEST(TimeRangeTest, ValuesAndText)
{
    const TimeRange range(0, 86400000);
    EXPECT_FALSE(range.isNull());
    EXPECT_EQ(range.fromUtcInMillis(), 0);
    EXPECT_EQ(range.toUtcInMillis(), 86400000);
    EXPECT_EQ(range.toString(), "Jan 1, 1970 00:00:00 - Jan 2, 1970 00:00:00");
    EXPECT_TRUE(TimeRange().isNull());
    EXPECT_EQ(TimeRange().toString(), "Jan 1, 1970 00:00:00 - Jan 1, 1970 00:00:00");
    // A default range has a text that starts and ends at time 0, yet it must differ from a range
    // set to 0 and 0.
    EXPECT_NE(TimeRange(), TimeRange(0, 0));
}

TEST(CallStatsTest, CountsSumsAndSortsBySummedTime)
{
    CallCounter counter(1);
    // 1999999 ns is just short of 2 ms; the sum is cut to 1, not rounded.
    counter.onCallFinished(1999999);
    EXPECT_EQ(counter.summaryMillisecsElapsed(), 1);

    CallStats stats;
    stats.onCallFinished(7, 5);
    stats.onCallFinished(7, 5);
    stats.onCallFinished(3, 20);
    // Largest sum first: type 3 with one call of 20 comes before type 7 with 5 + 5 = 10, though 7
    // has more calls.
    const QList<CallCounter*> sorted = stats.callCountersSortedBySummaryElapsed();
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted.at(0)->callTypeId(), 3);
    EXPECT_EQ(sorted.at(0)->callCount(), 1);
    EXPECT_EQ(sorted.at(0)->summaryNanosecsElapsed(), 20);
    EXPECT_EQ(sorted.at(1)->callTypeId(), 7);
    EXPECT_EQ(sorted.at(1)->callCount(), 2);
    EXPECT_EQ(sorted.at(1)->summaryNanosecsElapsed(), 10);
    stats.clear();
    EXPECT_TRUE(stats.callCountersSortedBySummaryElapsed().isEmpty());
    stats.onCallFinished(7, 1);  // usable again after clear; the destructor frees it (ASan)
    EXPECT_EQ(stats.callCountersSortedBySummaryElapsed().first()->callCount(), 1);
}
