/*
 * Checks the server health record through its getters and its text form. The cases cover a default
 * record, a full one with a different value in each field, a full one of zeros, and the formatting
 * of percentages and large byte counts. Each test builds its own record, so they share no state
 * and can run in any order. The text is compared literally, so renaming a printed field or
 * changing the print order breaks these tests.
 */
#include "CalyteServerHealth.h"

#include <gtest/gtest.h>

TEST(CalyteServerHealthTest, NullRecordHasZerosAndShortText)
{
    const CalyteServerHealth h;
    // Zero getters alone don't prove a record null, so the flag is checked separately.
    EXPECT_TRUE(h.isNull());
    EXPECT_EQ(h.serverUptimeInMillis(), 0);
    EXPECT_EQ(h.freeDiskSpaceInBytes(), 0);
    EXPECT_EQ(h.ramUsedByCurrentProcessInBytes(), 0);
    EXPECT_EQ(h.cpuUsageByCurrentProcessInPercents(), 0.0);
    EXPECT_EQ(h.udpDataOutputInBytesPerSecond(), 0);
    // A null record prints only this marker, without its zero fields.
    EXPECT_EQ(h.toString(), QStringLiteral("CalyteServerHealth[Null]"));
}

TEST(CalyteServerHealthTest, FullConstructorKeepsEveryFieldInOrder)
{
    // Distinct values so that a swapped pair of fields shows.
    const CalyteServerHealth h(1, 2, 3, 4, 5, 6, 7, 8, 9, 10.5, 11.5, 12.5, 13, 14, 15, 16);
    EXPECT_FALSE(h.isNull());
    // The getters are read in the order of the constructor arguments, so the expected numbers
    // simply count up from 1 to 16, with .5 added to the three percentages.
    EXPECT_EQ(h.serverUptimeInMillis(), 1);
    EXPECT_EQ(h.samplingTimestampInMillis(), 2);
    EXPECT_EQ(h.totalDiskSpaceInBytes(), 3);
    EXPECT_EQ(h.freeDiskSpaceInBytes(), 4);
    EXPECT_EQ(h.diskSpaceUsedByDatabaseInBytes(), 5);
    EXPECT_EQ(h.diskSpaceUsedByAttachmentsInBytes(), 6);
    EXPECT_EQ(h.totalRamInBytes(), 7);
    EXPECT_EQ(h.freeRamInBytes(), 8);
    EXPECT_EQ(h.ramUsedByCurrentProcessInBytes(), 9);
    // The halves are exactly representable in binary, so comparing doubles with EXPECT_EQ is sound
    // here, and a percentage cut to an integer would show.
    EXPECT_EQ(h.totalCpuUsageInPercents(), 10.5);
    EXPECT_EQ(h.cpuUsageByCurrentProcessInPercents(), 11.5);
    EXPECT_EQ(h.cpuUsageByMainThreadInPercents(), 12.5);
    EXPECT_EQ(h.tcpDataInputInBytesPerSecond(), 13);
    EXPECT_EQ(h.tcpDataOutputInBytesPerSecond(), 14);
    EXPECT_EQ(h.udpDataInputInBytesPerSecond(), 15);
    EXPECT_EQ(h.udpDataOutputInBytesPerSecond(), 16);

    // The free disk space (4) is not printed.
    EXPECT_EQ(h.toString(),
              QStringLiteral("CalyteServerHealth[m_serverUptimeInMillis=1, m_samplingTimestampInMillis=2, "
                             "m_totalDiskSpaceInBytes=3, m_diskSpaceUsedByDatabaseInBytes=5, "
                             "m_diskSpaceUsedByAttachmentsInBytes=6, m_totalRamInBytes=7, "
                             "m_freeRamInBytes=8, m_ramUsedByCurrentProcessInBytes=9, "
                             "m_totalCpuUsageInPercents=10.5, m_cpuUsageByCurrentProcessInPercents=11.5, "
                             "m_cpuUsageByMainThreadInPercents=12.5, m_tcpDataInputInBytesPerSecond=13, "
                             "m_tcpDataOutputInBytesPerSecond=14, m_udpDataInputInBytesPerSecond=15, "
                             "m_udpDataOutputInBytesPerSecond=16]"));
}

// Guards against deriving the null state from the values: a full record of zeros must stay
// distinct from a default one.
TEST(CalyteServerHealthTest, AllZeroFullRecordIsNotNull)
{
    const CalyteServerHealth h(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(h.isNull());
    // The long form is expected here, with each percentage printed as a bare 0 and no decimal
    // point.
    EXPECT_EQ(h.toString(),
              QStringLiteral("CalyteServerHealth[m_serverUptimeInMillis=0, m_samplingTimestampInMillis=0, "
                             "m_totalDiskSpaceInBytes=0, m_diskSpaceUsedByDatabaseInBytes=0, "
                             "m_diskSpaceUsedByAttachmentsInBytes=0, m_totalRamInBytes=0, "
                             "m_freeRamInBytes=0, m_ramUsedByCurrentProcessInBytes=0, "
                             "m_totalCpuUsageInPercents=0, m_cpuUsageByCurrentProcessInPercents=0, "
                             "m_cpuUsageByMainThreadInPercents=0, m_tcpDataInputInBytesPerSecond=0, "
                             "m_tcpDataOutputInBytesPerSecond=0, m_udpDataInputInBytesPerSecond=0, "
                             "m_udpDataOutputInBytesPerSecond=0]"));
}

// The limit counts significant digits, not decimals: 123.456789 keeps three decimals as 123.457,
// while 12.345678 keeps four as 12.3457.
TEST(CalyteServerHealthTest, PercentagesPrintWithSixSignificantDigits)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Besides rounding, the table shows that 250 is not capped at 100 and that 100.0 prints
    // without a trailing zero.
    const Case cases[] = {
        {0.5, "0.5"}, {123.456789, "123.457"}, {12.345678, "12.3457"}, {250, "250"}, {100.0, "100"},
    };
    for (const Case& c : cases) {
        // The same value goes into all three percentage fields, so each one's formatting is
        // checked by every case.
        const CalyteServerHealth h(0, 0, 0, 0, 0, 0, 0, 0, 0, c.value, c.value, c.value, 0, 0, 0, 0);
        const QString v = QString::fromLatin1(c.text);
        const QString text = h.toString();
        // The closing comma makes the match exact, since without it 123.457 would also be found in
        // 123.4571. It is there for all three percentages because other fields follow them.
        EXPECT_TRUE(text.contains(QStringLiteral("m_totalCpuUsageInPercents=") + v + QStringLiteral(",")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("m_cpuUsageByCurrentProcessInPercents=") + v + QStringLiteral(",")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("m_cpuUsageByMainThreadInPercents=") + v + QStringLiteral(",")))
            << text.toStdString();
    }
}

TEST(CalyteServerHealthTest, LargeByteCountsPrintInFull)
{
    // Too large for 32 bits, so a narrowing anywhere on the way would change it.
    const long long big = 9'000'000'000'000LL;
    const CalyteServerHealth h(big, 0, big, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(h.serverUptimeInMillis(), big);
    // Byte counts must appear with all their digits, not in an exponent form such as 9e+12.
    EXPECT_TRUE(h.toString().contains(QStringLiteral("m_totalDiskSpaceInBytes=9000000000000,")));
}
