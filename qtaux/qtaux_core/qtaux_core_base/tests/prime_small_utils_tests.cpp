/*
 * Checks strict hex decoding, random bytes and decisions, and number parsing. The decoding and
 * parsing tests preload the output with a marker, "untouched" or 77, and expect it back when the
 * call returns false, so a caller may keep a default there. The random tests use bounds so wide
 * that chance alone has practically no hope of failing them.
 */
#include "ByteArrayUtil.h"
#include "LogCapture.h"
#include "RandomUtil.h"
#include "Scalars.h"
#include "TestUtil.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

TEST(ByteArrayUtilTest, DecodesStrictHex)
{
    struct Case
    {
        QByteArray text;
        bool ok;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        {"0aFF", true, QByteArray::fromHex("0aff")},
        {"", true, QByteArray()},
        {"00ff10Ab", true, QByteArray::fromHex("00ff10ab")},
        {"abc", false, {}},
        {"zz", false, {}},
        {"0g", false, {}},
        // Blanks, signs and prefixes are not hex digits.
        {" a", false, {}},
        {"+a", false, {}},
        {"a ", false, {}},
        {"0x", false, {}},
        {"00-1", false, {}},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the counts apart: good text must log nothing, bad
        // text exactly one critical message.
        test_support::LogCapture log;
        QByteArray out("untouched");
        EXPECT_EQ(ByteArrayUtil::fromHex(c.text, &out), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(out, c.bytes);
            EXPECT_EQ(log.count(), 0);
        } else {
            EXPECT_EQ(out, "untouched");
            // The length, never the text.
            EXPECT_EQ(log.messages(QtCriticalMsg),
                      QStringList{"Wrong hexEncoded arg: " + QString::number(c.text.size())});
        }
    }
}

TEST(RandomUtilTest, ByteArrays)
{
    EXPECT_EQ(RandomUtil::randomByteArray(32).size(), 32);
    EXPECT_EQ(RandomUtil::randomByteArray(5).size(), 5);
    EXPECT_TRUE(RandomUtil::randomByteArray(0).isEmpty());
    EXPECT_TRUE(RandomUtil::randomByteArray(-3).isEmpty());
    EXPECT_NE(RandomUtil::randomByteArray(16), RandomUtil::randomByteArray(16));

    // Every bit of every byte varies: 4096 uniform bytes show far more than 200 distinct values.
    const QByteArray many = RandomUtil::randomByteArray(4096);
    QSet<char> distinct(many.begin(), many.end());
    EXPECT_GT(distinct.size(), 200);
}

TEST(RandomUtilTest, Decisions)
{
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(RandomUtil::randomDecision(1.5));
        EXPECT_TRUE(RandomUtil::randomDecision(1.0));
        EXPECT_FALSE(RandomUtil::randomDecision(0.0));
        EXPECT_FALSE(RandomUtil::randomDecision(-0.3));
        // Ordered comparisons with NaN are false, so a pair of range checks could let it through;
        // it has to end up as a no.
        EXPECT_FALSE(RandomUtil::randomDecision(std::nan("")));
    }
    int yes = 0;
    for (int i = 0; i < 4000; ++i)
        yes += RandomUtil::randomDecision(0.25) ? 1 : 0;
    // 4000 draws at 0.25 give 1000 on average with a standard deviation near 27, so the limits lie
    // about seven deviations away.
    EXPECT_GT(yes, 800);
    EXPECT_LT(yes, 1200);
}

TEST(ScalarsTest, ParsesWithSuccessFlag)
{
    struct Case
    {
        QString text;
        int base;
        bool ok;
        qint64 value;
    };
    // INT64_MAX passes and one more fails rather than wrapping. The x in "12x" spoils the whole
    // text; the leading digits are not used.
    const QList<Case> int64Cases = {
        {"-5", 10, true, -5},
        {"12x", 10, false, 0},
        {"", 10, false, 0},
        {"9223372036854775807", 10, true, INT64_MAX},
        {"9223372036854775808", 10, false, 0},
        {"ff", 16, true, 255},
    };
    for (const Case& c : int64Cases) {
        qint64 out = 77;
        EXPECT_EQ(Scalars::fromString(c.text, &out, c.base), c.ok) << c.text.toStdString();
        EXPECT_EQ(out, c.ok ? c.value : 77);
    }
    // 65536 and -1 would wrap to 0 and 65535 if the parsed number were simply narrowed to 16 bits;
    // 18446744073709551616 is 2^64, beyond the 64-bit range too.
    const QList<Case> uint16Cases = {
        {"65535", 10, true, 65535},
        {"0", 10, true, 0},
        {"65536", 10, false, 0},
        {"-1", 10, false, 0},
        {"8x", 10, false, 0},
        {"18446744073709551616", 10, false, 0},
        {"ffff", 16, true, 65535},
    };
    for (const Case& c : uint16Cases) {
        quint16 out = 77;
        EXPECT_EQ(Scalars::fromString(c.text, &out, c.base), c.ok) << c.text.toStdString();
        EXPECT_EQ(out, c.ok ? c.value : 77);
    }
}
