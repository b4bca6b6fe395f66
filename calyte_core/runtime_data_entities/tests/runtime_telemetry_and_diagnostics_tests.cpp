/*
 * Pins the byte forms of two small diagnostic values and how they take damaged input.
 * TelemetrySnapshot is read from a map by key, so a missing count is accepted as 0;
 * UserSessionDiagnosticSettings is read from a list by position, so a missing item can make the
 * whole value null. LogCapture records what the reading logs, and the tests check that along with
 * the result: silence for accepted input, one critical line for rejected input.
 */
#include "ArgMap.h"
#include "LogCapture.h"
#include "TelemetrySnapshot.h"
#include "TestUtil.h"
#include "UserSessionDiagnosticSettings.h"

#include <gtest/gtest.h>
#include <limits>

using test_support::hex;
using test_support::LogCapture;

TEST(TelemetrySnapshotTest, ByteFormAndRoundTrip)
{
    // Field 0 holding the one-item list Int32 5.
    EXPECT_EQ(TelemetrySnapshot(5).toByteArray(), hex("04 00 00  18 05 00 00 00  06 05 00 00 00"));
    // The limits of qint32 are included so that the sign and the high bytes have to survive the
    // trip.
    for (const qint32 count : {0, 1, 5, std::numeric_limits<qint32>::max(),
                               std::numeric_limits<qint32>::min()}) {
        SCOPED_TRACE(count);
        LogCapture log;
        EXPECT_EQ(TelemetrySnapshot::fromByteArray(TelemetrySnapshot(count).toByteArray()),
                  TelemetrySnapshot(count));
        EXPECT_EQ(log.count(), 0);
    }
    EXPECT_EQ(TelemetrySnapshot(42).toString(), "QString TelemetrySnapshot[m_tcpConnectionCount=42]");
}

TEST(TelemetrySnapshotTest, WellFormedMapWithoutTheCountGivesZeroSilently)
{
    // Key 0 is present but holds an Int64, which is not converted: the count reads as 0, not 7.
    ArgMap wrongType;
    wrongType.insertInt64(0, 7);
    ArgMap otherField;
    otherField.insertInt32(1, 7);
    // Key 1 goes in first, so the 9 has to be found by its key and not by its place.
    otherField.insertInt32(0, 9);
    const struct
    {
        const char* label;
        QByteArray bytes;
        qint32 expectedCount;
    } cases[] = {
        {"empty map", QByteArray(), 0},
        {"Int64 under key 0", wrongType.toByteArray(), 0},
        {"unknown field kept apart", otherField.toByteArray(), 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        EXPECT_EQ(TelemetrySnapshot::fromByteArray(c.bytes).tcpConnectionCount(), c.expectedCount);
        EXPECT_EQ(log.count(), 0);
    }
}

TEST(TelemetrySnapshotTest, MalformedBlobGivesDefaultAndOneCriticalLine)
{
    // As little-endian int32 lengths, FF FF FF 7F is 2147483647 and 00 00 00 80 is the lowest
    // negative number. Few or no bytes follow them, so the reader has to compare a length with
    // what is left before relying on it.
    const char* const cases[] = {
        "04 00 00  18 05 00 00 00  06 05 00 00",     // truncated value
        "04 00",                                     // truncated key
        "06 05 00 00 00",                            // not a pair list
        "04 00 00  18 FF FF FF 7F",                  // hostile length, no bytes behind it
        "04 00 00  18 00 00 00 80",                  // negative length
        "04 00 00  18 05 00 00 00  1B FF FF FF 7F",  // hostile string-list count inside
        "FF",                                        // unknown tag
    };
    for (const char* bytes : cases) {
        SCOPED_TRACE(bytes);
        LogCapture log;
        EXPECT_EQ(TelemetrySnapshot::fromByteArray(hex(bytes)), TelemetrySnapshot());
        // The whole list of critical lines is compared, so a second line for the same blob would
        // fail too.
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{QStringLiteral("Wrong serializedTelemetrySnapshot format")});
    }
}

TEST(UserSessionDiagnosticSettingsTest, ByteFormsRead)
{
    // The items are taken in the order voice, screen, video. Two are enough, and video is then
    // off; a fourth, here an Int32, changes nothing and is not logged.
    const struct
    {
        const char* bytes;
        bool voice;
        bool screen;
        bool video;
    } cases[] = {
        {"01 01  01 00  01 01", true, false, true},
        {"01 00  01 01  01 00", false, true, false},
        {"01 01  01 01", true, true, false},               // older client: no video switch
        {"01 00  01 00  01 01  06 01 00 00 00", false, false, true},  // later items ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        LogCapture log;
        const UserSessionDiagnosticSettings settings =
            UserSessionDiagnosticSettings::fromByteArray(hex(c.bytes));
        EXPECT_FALSE(settings.isNull());
        EXPECT_EQ(settings.isVoiceEchoEnabled(), c.voice);
        EXPECT_EQ(settings.isScreenSharingEchoEnabled(), c.screen);
        EXPECT_EQ(settings.isVideoEchoEnabled(), c.video);
        EXPECT_EQ(log.count(), 0);
    }
}

TEST(UserSessionDiagnosticSettingsTest, RoundTripAndNullForm)
{
    // Bits 0, 1 and 2 stand for voice, screen and video, so 0 to 7 covers all eight combinations;
    // 5 gives true, false, true.
    for (int bits = 0; bits < 8; ++bits) {
        SCOPED_TRACE(bits);
        const UserSessionDiagnosticSettings settings(bits & 1, bits & 2, bits & 4);
        EXPECT_EQ(UserSessionDiagnosticSettings::fromByteArray(settings.toByteArray()), settings);
    }
    // The null flag is not written: the null value reads back as a non-null one, all off.
    const UserSessionDiagnosticSettings null;
    EXPECT_EQ(null.toByteArray(), hex("01 00  01 00  01 00"));
    EXPECT_EQ(UserSessionDiagnosticSettings::fromByteArray(null.toByteArray()),
              UserSessionDiagnosticSettings(false, false, false));
    // Equality takes in the null flag, so these two differ although their three switches agree.
    EXPECT_NE(null, UserSessionDiagnosticSettings(false, false, false));
    EXPECT_EQ(null, UserSessionDiagnosticSettings());
    EXPECT_NE(UserSessionDiagnosticSettings(true, false, false),
              UserSessionDiagnosticSettings(false, false, false));
}

TEST(UserSessionDiagnosticSettingsTest, BrokenBlobGivesNullAndTheReaderError)
{
    // The logged line tells two failures apart. When the bytes do not form a list, no item is read
    // and the line names the list; when they do, it names the index of the first item that is
    // missing or not a bool. A missing video item is accepted, but an Int32 in its place is an
    // error at index 2.
    const struct
    {
        const char* bytes;
        const char* expectedLine;
    } cases[] = {
        {"", "\"Cannot read bool by index 0\""},
        {"01 01", "\"Cannot read bool by index 1\""},
        {"01 01  06 01 00 00 00", "\"Cannot read bool by index 1\""},
        {"01 01  01 00  06 01 00 00 00", "\"Cannot read bool by index 2\""},
        {"01 01  01", "\"Cannot create ArgList from QByteArray\""},
        {"01 01  18 FF FF FF 7F", "\"Cannot create ArgList from QByteArray\""},
        {"01 01  01 00  12 FF FF FF 7F", "\"Cannot create ArgList from QByteArray\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        LogCapture log;
        EXPECT_TRUE(UserSessionDiagnosticSettings::fromByteArray(hex(c.bytes)).isNull());
        // An empty blob lacks all three items, yet the one line expected names index 0: errors
        // after the first are not logged.
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QString::fromLatin1(c.expectedLine)});
    }
}

TEST(UserSessionDiagnosticSettingsTest, Text)
{
    EXPECT_EQ(UserSessionDiagnosticSettings().toString(),
              "QString UserSessionDiagnosticSettings[Null]");
    EXPECT_EQ(UserSessionDiagnosticSettings(true, false, false).toString(),
              "QString UserSessionDiagnosticSettings[m_isVoiceEchoEnabled=true, "
              "m_isScreenSharingEchoEnabled=false, m_isVideoEchoEnabled=false]");
}
