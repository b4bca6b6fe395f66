/*
 * Pins down the stored bytes, the equality and the debug text of DateTimeDuration. Values are
 * written and read back, with null kept apart from a pair of zeros, and input of a wrong length is
 * judged both by the null result and by what gets logged.
 */
#include "DateTimeDuration.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <QDateTime>
#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;

TEST(DateTimeDurationTest, ByteFormIsSixteenRawLittleEndianBytes)
{
    // 258 is 0x0102, so 02 01 shows the low byte first, and -1 in the first half proves the order
    // of the two numbers.
    EXPECT_EQ(DateTimeDuration(-1, 258).toByteArray(), hex("FF FF FF FF FF FF FF FF 02 01 00 00 00 00 00 00"));
    EXPECT_EQ(DateTimeDuration().toByteArray(), QByteArray());

    // Null writes no bytes but (0, 0) writes sixteen zeros, so a reader must tell them apart by
    // length, not by content.
    const DateTimeDuration zero(0, 0);
    EXPECT_FALSE(zero.isNull());
    EXPECT_EQ(zero.toByteArray(), QByteArray(16, '\0'));
    const DateTimeDuration back = DateTimeDuration::fromByteArray(zero.toByteArray());
    EXPECT_FALSE(back.isNull());
    EXPECT_EQ(back, zero);

    const DateTimeDuration meeting(1700000000123, -5);
    EXPECT_EQ(DateTimeDuration::fromByteArray(meeting.toByteArray()), meeting);
}

TEST(DateTimeDurationTest, WrongLengthsGiveTheNullValue)
{
    struct Case
    {
        int length;
        bool expectsLog;
    };
    // Length 0 is the form null itself takes, hence no log entry; 32 shows that a multiple of 16
    // is refused too.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{15, true}, Case{17, true}, Case{32, true}}) {
        SCOPED_TRACE(c.length);
        LogCapture log;
        EXPECT_TRUE(DateTimeDuration::fromByteArray(QByteArray(c.length, '\x01')).isNull());
        if (c.expectsLog)
            EXPECT_EQ(log.messages(QtCriticalMsg),
                      QStringList{QStringLiteral("Wrong serializedForm.length() %1").arg(c.length)});
        else
            EXPECT_EQ(log.count(), 0);
    }
}

TEST(DateTimeDurationTest, EqualityAndDebugText)
{
    EXPECT_EQ(DateTimeDuration(), DateTimeDuration());
    EXPECT_NE(DateTimeDuration(), DateTimeDuration(0, 0));
    EXPECT_NE(DateTimeDuration(1, 2), DateTimeDuration(1, 3));

    EXPECT_EQ(DateTimeDuration().toDebugString(), QStringLiteral("DateTimeDuration[Null]"));
    // The debug text holds local time, so the expected part is computed here and the test passes
    // in any time zone.
    const QString local = QDateTime::fromMSecsSinceEpoch(86400000).toString(Qt::TextDate);
    EXPECT_EQ(DateTimeDuration(86400000, 3600000).toDebugString(),
              QStringLiteral("DateTimeDuration[m_dateTimeUtcMillis=86400000 (%1), m_durationMillis=3600000]").arg(local));
}
