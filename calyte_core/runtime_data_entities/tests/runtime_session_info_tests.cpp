/*
 * Pins the text, equality and null behaviour of the session and intercom value classes. Most cases
 * sit in tables of a value and its expected result, and SCOPED_TRACE puts the row's text or label
 * into a failure message. Texts are compared whole, so renaming a field or moving it in toString()
 * breaks these tests.
 */
#include "LogCapture.h"
#include "TestUtil.h"
#include "UserIntercomSummary.h"
#include "UserSessionInfo.h"
#include "UserSessionInfoList.h"

#include <gtest/gtest.h>

TEST(UserSessionInfoTest, Text)
{
    // The address prints from its top byte down: 0x0A000001 starts with 10 and ends with 1. An
    // empty hash, a zero time and type -1 still make a non-null value.
    const struct
    {
        UserSessionInfo info;
        const char* expected;
    } cases[] = {
        {UserSessionInfo(), "QString UserSessionInfo[Null]"},
        {UserSessionInfo(QByteArray::fromHex("00ab10ff"), 1700000000123LL, 0x0A000001u, 4),
         "QString UserSessionInfo[m_userSessionIdHash=00ab10ff, "
         "m_userSessionCreatedUtcInMillis=1700000000123, m_clientIpV4Address=10.0.0.1, "
         "m_clientType=4]"},
        {UserSessionInfo(QByteArray(), 0, 0xFFFFFFFFu, -1),
         "QString UserSessionInfo[m_userSessionIdHash=, m_userSessionCreatedUtcInMillis=0, "
         "m_clientIpV4Address=255.255.255.255, m_clientType=-1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.info.toString(), QString::fromLatin1(c.expected));
    }
    const UserSessionInfo info(QByteArray("h"), 5, 0xC0A80001u, 5);
    const UserSessionInfoList list(QList<UserSessionInfo>{UserSessionInfo(), info});
    // ASSERT ends the test on a wrong size, since at(0) and at(1) below need two items.
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list.at(0).isNull());
    EXPECT_FALSE(list.at(1).isNull());
    EXPECT_EQ(list.at(1).userSessionIdHash(), QByteArray("h"));
    EXPECT_EQ(list.at(1).userSessionCreatedUtcInMillis(), 5);
    EXPECT_EQ(list.at(1).clientIpV4Address(), 0xC0A80001u);
    EXPECT_EQ(list.at(1).clientType(), 5);
}

TEST(UserIntercomSummaryTest, EqualityComparesEveryField)
{
    // The "same" row gives the ids as {2, 1} and {5, 4}, so order must not count. The rows after
    // it change one field at a time, up to the null row.
    const UserIntercomSummary base(7, {1, 2}, {3}, {}, {4, 5});
    const struct
    {
        const char* label;
        UserIntercomSummary other;
        bool equal;
    } cases[] = {
        {"same", UserIntercomSummary(7, {2, 1}, {3}, {}, {5, 4}), true},
        {"user id", UserIntercomSummary(8, {1, 2}, {3}, {}, {4, 5}), false},
        {"receive audio", UserIntercomSummary(7, {1, 9}, {3}, {}, {4, 5}), false},
        {"stream audio", UserIntercomSummary(7, {1, 2}, {}, {}, {4, 5}), false},
        {"receive camera", UserIntercomSummary(7, {1, 2}, {3}, {3}, {4, 5}), false},
        {"stream camera", UserIntercomSummary(7, {1, 2}, {3}, {}, {4, 6}), false},
        {"null", UserIntercomSummary(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(base == c.other, c.equal);
        EXPECT_EQ(base != c.other, !c.equal);
    }
    EXPECT_EQ(UserIntercomSummary(), UserIntercomSummary());
    // A non-null summary of user 0 with empty sets is still not the null one.
    EXPECT_NE(UserIntercomSummary(), UserIntercomSummary(0, {}, {}, {}, {}));
}

TEST(UserIntercomSummaryTest, Text)
{
    EXPECT_EQ(UserIntercomSummary().toString(), "QString UserIntercomSummary[Null]");
    // {2, 1} prints as {1,2}: the ids come out ascending, whatever order they were given in.
    EXPECT_EQ(UserIntercomSummary(7, {2, 1}, {}, {-3}, {10, 20, 30}).toString(),
              "QString UserIntercomSummary[m_userId=7, m_roomIdsToReceiveAudioFrom.list()={1,2}, "
              "m_roomIdsToStreamAudioTo.list()={}, m_roomIdsToReceiveCameraFrom.list()={-3}, "
              "m_roomIdsToStreamCameraTo.list()={10,20,30}]");
}
