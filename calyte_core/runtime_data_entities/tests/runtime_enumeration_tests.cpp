#include "LogCapture.h"
#include "PresenceStatus.h"
#include "TestUtil.h"
#include "VideoCodingFormat.h"

#include <gtest/gtest.h>

using test_support::LogCapture;

namespace {

struct FromIntCase
{
    int input;
    int expectedValue;
    const char* expectedName;
    bool expectsLog;
};

template <typename Enumeration>
void checkFromInt(const std::vector<FromIntCase>& cases)
{
    for (const FromIntCase& c : cases) {
        SCOPED_TRACE(c.input);
        LogCapture log;
        const Enumeration e = Enumeration::fromInt(c.input);
        EXPECT_EQ(e.value(), c.expectedValue);
        EXPECT_EQ(e.name(), QString::fromLatin1(c.expectedName));
        if (c.expectsLog)
            EXPECT_EQ(log.messages(QtCriticalMsg),
                      QStringList{QStringLiteral("Unexpected intValue: %1").arg(c.input)});
        else
            EXPECT_EQ(log.count(), 0);
    }
}

template <typename Enumeration>
void checkNameOutsideTheTable(const QList<int>& numbers)
{
    for (const int number : numbers) {
        SCOPED_TRACE(number);
        LogCapture log;
        const Enumeration e(static_cast<typename Enumeration::Value>(number));
        EXPECT_EQ(e.name(), QString::number(number));
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{QStringLiteral("Unhandled case: %1").arg(number)});
    }
}

template <typename Enumeration>
QList<int> valuesOfAll()
{
    QList<int> values;
    for (const Enumeration& e : Enumeration::all())
        values.append(e.value());
    return values;
}

}  // namespace

TEST(RuntimeEnumerationTest, PresenceStatusFromIntSkipsFour)
{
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
    EXPECT_EQ(valuesOfAll<PresenceStatus>(), (QList<int>{0, 1, 2, 3, 5, 6, 7}));
}

TEST(RuntimeEnumerationTest, VideoCodingFormatFromInt)
{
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
    EXPECT_EQ(valuesOfAll<VideoCodingFormat>(), (QList<int>{0, 1, 2, 3, 4}));
}
