/*
 * Pins the byte form, the reading rules and the text form of ResponseError. The code alone decides
 * whether there is an error; the text is extra. Writing gives no bytes when the code is 0, and
 * reading turns empty or unreadable bytes into "no error", so failures show up only in the
 * critical log.
 */
#include "LogCapture.h"
#include "ResponseError.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using client_server_protocol::ResponseError;
using test_support::hex;
using test_support::LogCapture;
using test_support::toHex;

TEST(ResponseErrorTest, ByteFormWritesOnlyErrors)
{
    struct Case
    {
        ResponseError error;
        const char* bytes;
    };
    // An error made from a null text still writes code 1 and a text of length 0. Only code 0 gives
    // empty bytes.
    const Case cases[] = {
        {ResponseError(), ""},
        {ResponseError(QString()), "02 01 1A 00 00 00 00"},
        {ResponseError(QStringLiteral("abc")), "02 01 1A 03 00 00 00 61 62 63"},
        // Code 0 with a text: the text stays home.
        {ResponseError::fromByteArray(hex("02 00 1A 01 00 00 00 78")), ""},
    };
    // Both sides pass through toHex, so spacing cannot matter and a failure prints readable hex.
    for (const Case& c : cases)
        EXPECT_EQ(toHex(c.error.toByteArray()), toHex(hex(c.bytes))) << c.bytes;
}

TEST(ResponseErrorTest, DefaultAndEmptyTextErrorsDiffer)
{
    EXPECT_FALSE(ResponseError().hasError());
    EXPECT_EQ(ResponseError().errorCode(), 0);
    EXPECT_TRUE(ResponseError().errorText().isNull());
    // The text constructor sets code 1 even for a null text, so hasError() is true without a
    // message to show.
    EXPECT_TRUE(ResponseError(QString()).hasError());
    EXPECT_EQ(ResponseError(QString()).errorCode(), 1);
    EXPECT_NE(ResponseError(), ResponseError(QString()));
}

TEST(ResponseErrorTest, FromByteArrayReadsOrLogsAndGivesNoError)
{
    struct Case
    {
        const char* bytes;
        int code;
        const char* text;
        const char* logLine;  // nullptr: nothing logged
    };
    // Bytes after the text are ignored. Bytes cut off inside an item log "Invalid"; whole items
    // that are too few or in the wrong order log "Wrong args".
    const Case cases[] = {
        {"", 0, "", nullptr},
        {"02 01 1A 03 00 00 00 61 62 63", 1, "abc", nullptr},
        {"02 05 1A 00 00 00 00", 5, "", nullptr},
        {"02 00 1A 01 00 00 00 78", 0, "x", nullptr},
        {"02 01 1A 01 00 00 00 78 01 01", 1, "x", nullptr},
        {"02", 0, "", "Invalid serializedResponseError"},
        {"02 01 1A 05 00 00 00 61", 0, "", "Invalid serializedResponseError"},
        {"02 01", 0, "", "\"Wrong args; it=ArgReader["},
        {"1A 00 00 00 00 02 01", 0, "", "\"Wrong args; it=ArgReader["},
    };
    for (const Case& c : cases) {
        // Created per case, before the parse, so each case counts only its own lines.
        LogCapture log;
        const ResponseError error = ResponseError::fromByteArray(hex(c.bytes));
        EXPECT_EQ(error.errorCode(), c.code) << c.bytes;
        EXPECT_EQ(error.errorText(), QString::fromLatin1(c.text)) << c.bytes;
        EXPECT_EQ(error.hasError(), c.code != 0) << c.bytes;
        if (c.logLine == nullptr) {
            EXPECT_EQ(log.count(), 0) << c.bytes;
        } else {
            const QStringList lines = log.messages(QtCriticalMsg);
            // Stops before first() is called on an empty list.
            ASSERT_EQ(lines.size(), 1) << c.bytes;
            // Only the start is compared here; the next test pins a full line.
            EXPECT_TRUE(lines.first().startsWith(QString::fromLatin1(c.logLine))) << lines.first().toStdString();
        }
    }
}

TEST(ResponseErrorTest, WrongArgsLineShowsTheReader)
{
    LogCapture log;
    ResponseError::fromByteArray(hex("02 01"));
    // The code was read, so the reader stands at index 1, where the text should be.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral("\"Wrong args; it=ArgReader[m_args=ArgList[Int8:1], m_nextIndex=1, "
                                         "m_errorText=Cannot read QString by index 1]\"")});
}

TEST(ResponseErrorTest, TextForm)
{
    EXPECT_EQ(ResponseError(QStringLiteral("abc")).toString(), QStringLiteral("ResponseError[m_errorCode=1, m_errorText=abc]"));
    EXPECT_EQ(ResponseError().toString(), QStringLiteral("ResponseError[m_errorCode=0, m_errorText=]"));
}
