/*
 * Checks how ClientType turns plain integers into values, names and the mobile flag, and what it
 * logs for numbers it does not know. fromInt() replaces such a number by Unknown, while a value
 * cast straight into the type keeps it, so the two tests expect different names and different log
 * texts.
 */
#include "ClientType.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <limits>

using test_support::LogCapture;

TEST(ClientTypeTest, FromIntNameAndIsMobile)
{
    struct Case
    {
        int input;
        int expectedValue;
        const char* expectedName;
        bool expectedMobile;
        bool expectsLog;
    };
    // 256 would shrink to 0 if it were narrowed to one byte before the check, and 0 is a valid
    // value that logs nothing; the expected log entry tells the two apart.
    const Case cases[] = {
        {0, 0, "Unknown", false, false},
        {1, 1, "Windows", false, false},
        {2, 2, "MacOS", false, false},
        {3, 3, "LinuxDesktop", false, false},
        {4, 4, "Android", true, false},
        {5, 5, "iOS", true, false},
        {6, 6, "Web", false, false},
        {7, 0, "Unknown", false, true},
        {-1, 0, "Unknown", false, true},
        {256, 0, "Unknown", false, true},
        {std::numeric_limits<int>::min(), 0, "Unknown", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Created before the conversion so that it also covers the calls to name() and isMobile():
        // an unknown number must produce exactly one critical entry in all.
        LogCapture log;
        const ClientType type = ClientType::fromInt(c.input);
        EXPECT_EQ(type.value(), c.expectedValue);
        EXPECT_EQ(type.name(), QString::fromLatin1(c.expectedName));
        EXPECT_EQ(type.isMobile(), c.expectedMobile);
        if (c.expectsLog)
            EXPECT_EQ(log.messages(QtCriticalMsg),
                      QStringList{QStringLiteral("Unexpected intValue: %1").arg(c.input)});
        else
            EXPECT_EQ(log.count(), 0);
    }
}

TEST(ClientTypeTest, NameOfNumberOutsideTheTableIsTheSignedNumber)
{
    for (const int number : {7, -3}) {
        SCOPED_TRACE(number);
        LogCapture log;
        const ClientType type(static_cast<ClientType::Value>(number));
        EXPECT_EQ(type.name(), QString::number(number));
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{QStringLiteral("Unexpected m_value: %1").arg(number)});
    }
}

TEST(ClientTypeTest, AllHoldsEveryValueInOrder)
{
    QList<int> values;
    for (const ClientType& type : ClientType::all())
        values.append(type.value());
    EXPECT_EQ(values, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ClientType(ClientType::Android), ClientType::fromInt(4));
    EXPECT_NE(ClientType(ClientType::Android), ClientType(ClientType::iOS));
}
