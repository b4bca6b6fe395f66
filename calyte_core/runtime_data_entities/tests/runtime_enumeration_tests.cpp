/*
 * Checks number-to-value conversion, names and the full value list for two enumerations, handing
 * the comparisons to shared templates. The wrappers here add the log texts that both classes must
 * write when a number is unknown.
 */
#include "EnumerationChecks.h"
#include "PresenceStatus.h"
#include "VideoCodingFormat.h"

#include <gtest/gtest.h>

using test_support::EnumerationFromIntCase;
using test_support::enumerationValues;

namespace {

// Every fallback of these classes logs "Unexpected intValue: <input>".
template <typename Enumeration>
void checkFromInt(const std::vector<EnumerationFromIntCase>& cases)
{
    // The %1 stands for the rejected input.
    test_support::checkEnumerationFromInt<Enumeration>(cases, QStringLiteral("Unexpected intValue: %1"));
}

// Covers values that are forced into the enumeration without fromInt; asking for their name must
// log the number.
template <typename Enumeration>
void checkNameOutsideTheTable(const QList<int>& numbers)
{
    for (const int number : numbers)
        test_support::checkEnumerationNameOutsideTable<Enumeration>(
            number, QStringLiteral("Unhandled case: %1").arg(number));
}

}  // namespace

TEST(RuntimeEnumerationTest, PresenceStatusFromIntSkipsFour)
{
    // Each row gives the input, the resulting number, its name and whether a line is logged. 4 is
    // a gap inside the range, so a plain bounds check would wrongly accept it; 258 would turn into
    // 2 if cut to eight bits.
    checkFromInt<PresenceStatus>({
        {0, 0, "Undefined", false},
        {1, 1, "Offline", false},
        {2, 2, "Available", false},
        {3, 3, "Away", false},
        {5, 5, "BusyWorking", false},
        {6, 6, "Sleeping", false},
        {7, 7, "BusyMeeting", false},
        {4, 0, "Undefined", true},
        {8, 0, "Undefined", true},
        {-1, 0, "Undefined", true},
        {258, 0, "Undefined", true},
    });
    checkNameOutsideTheTable<PresenceStatus>({4, 8, -2});
    EXPECT_EQ(enumerationValues<PresenceStatus>(), (QList<int>{0, 1, 2, 3, 5, 6, 7}));
}

TEST(RuntimeEnumerationTest, VideoCodingFormatFromInt)
{
    // Here the numbers have no gap, so 5 and -1 probe both ends, and 257 would become 1, H264, if
    // narrowed before the check.
    checkFromInt<VideoCodingFormat>({
        {0, 0, "Undefined", false},
        {1, 1, "H264", false},
        {2, 2, "H265", false},
        {3, 3, "VP9", false},
        {4, 4, "AV1", false},
        {5, 0, "Undefined", true},
        {-1, 0, "Undefined", true},
        {257, 0, "Undefined", true},
    });
    checkNameOutsideTheTable<VideoCodingFormat>({5, -1});
    EXPECT_EQ(enumerationValues<VideoCodingFormat>(), (QList<int>{0, 1, 2, 3, 4}));
}
