/*
 * Checks the texts produced for data sizes and percentages. Sizes are cut off after three digits,
 * whereas percentages are rounded to two decimals, so the tables concentrate on values next to a
 * step. The size tests also watch the log, which must stay silent except for negative input.
 */
#include "DataSizeFormatter.h"
#include "LogCapture.h"
#include "PercentFormatter.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

TEST(DataSizeFormatterTest, ThreeDigitsTruncated)
{
    // A fourth digit moves the value to the next unit: 1000 B becomes 1000 / 1024 = 0.976, cut to
    // 0.97KB. 1126 is 1024 + 102, and 102 * 100 / 1024 = 9.96 gives .09; one byte more gives 10.06
    // and so .10.
    const QList<QPair<qint64, QString>> cases = {
        {0, "0B"},
        {1, "1B"},
        {999, "999B"},
        {1000, "0.97KB"},
        {1023, "0.99KB"},
        {1024, "1.00KB"},
        {1025, "1.00KB"},
        {1126, "1.09KB"},
        {1127, "1.10KB"},
        {1536, "1.50KB"},
        {2047, "1.99KB"},
        {10752, "10.5KB"},
        {102400, "100KB"},
        {1023999, "999KB"},
        {1024000, "0.97MB"},
        {1048576, "1.00MB"},
        {1610612736, "1.50GB"},
        {Q_INT64_C(1) << 40, "1.00TB"},
        {Q_INT64_C(1) << 50, "1.00PB"},
        {Q_INT64_C(1000) << 50, "0.97EB"},
        {Q_INT64_C(1) << 60, "1.00EB"},
        {INT64_MAX, "7.99EB"},
    };
    test_support::LogCapture log;
    for (const auto& c : cases)
        EXPECT_EQ(DataSizeFormatter::format(c.first), c.second) << c.first;
    EXPECT_EQ(log.count(), 0);
}

TEST(DataSizeFormatterTest, NegativeSizeLogsAndGivesZero)
{
    // INT64_MIN has no positive counterpart in 64 bits, so it cannot be handled by negation.
    for (const qint64 size : QList<qint64>{-1, INT64_MIN}) {
        test_support::LogCapture log;
        EXPECT_EQ(DataSizeFormatter::format(size), "0B");
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"Invalid dataSize: " + QString::number(size)});
    }
}

TEST(DataSizeFormatterTest, Parts)
{
    const QList<QPair<int, QString>> fractions = {
        {0, ".00"}, {10, ".00"}, {11, ".01"}, {102, ".09"}, {103, ".10"}, {512, ".50"}, {1023, ".99"},
    };
    for (const auto& f : fractions)
        EXPECT_EQ(DataSizeFormatter::toPercentOf1024(f.first), f.second) << f.first;
    const QStringList units = {"?", "B", "KB", "MB", "GB", "TB", "PB", "EB", "?"};
    // Runs one step past either end of the units, where a question mark is expected.
    for (int unit = -1; unit <= 7; ++unit)
        EXPECT_EQ(DataSizeFormatter::toLengthUnit(unit), units.at(unit + 1));
}

TEST(PercentFormatterTest, TwoDecimalsRounded)
{
    struct Case
    {
        double part;
        double whole;
        QString expected;
    };
    // 1 of 20000 is 0.005% and rounds up to 0.01%. -1 of 30000 rounds to zero and must lose its
    // minus sign. A whole of zero gives 00.00%, with two leading zeros, which sets it apart from a
    // true 0.00%.
    const QList<Case> cases = {
        {1, 3, "33.33%"},       {2, 3, "66.67%"},       {1, 2, "50.00%"},
        {1, 8, "12.50%"},       {1, 1, "100.00%"},      {0, 5, "0.00%"},
        {1, 20000, "0.01%"},    {1, 30000, "0.00%"},    {1, 200000, "0.00%"},
        {123.456, 1000, "12.35%"}, {-1, 4, "-25.00%"}, {-1, 30000, "0.00%"},
        {-1, 20000, "-0.01%"},  {7, 0, "00.00%"},       {0, 0, "00.00%"},
        {9999.99, 100, "9999.99%"},
        // Far beyond a whole: two decimals still, no exponent form, no overflow.
        {123456.789, 1, "12345678.90%"}, {1e12, 1, "100000000000000.00%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentFormatter::format(c.part, c.whole), c.expected) << c.part << "/" << c.whole;
}
