/*
 * Checks what push payloads put into their two JSON forms, their diagnostic texts and their
 * default bodies. A table pairs each payload with the exact objects expected from it, and one test
 * runs every row through both conversions. The reduced form must leave out titles, bodies and
 * caller names, while the full form carries them. Expected objects are written out by hand rather
 * than built from the payload classes, so a renamed or added key fails the comparison.
 */
#include "PushPayload.h"
#include "TestUtil.h"
#include "ToStringHelper.h"

#include <QJsonObject>
#include <QList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One table row: a payload and both JSON objects it must give.
struct PayloadCase
{
    const char* name;
    // Held by base pointer, so the test reaches each class's own JSON through virtual calls.
    // Shared ownership also lets rows be copied out of the initializer list, which unique_ptr
    // would not allow.
    std::shared_ptr<PushPayload> payload;
    // Compared as a whole object, so a key added to this form by mistake fails the test as surely
    // as a missing one.
    QJsonObject nonsensitive;
    QJsonObject full;
};

// Two bytes whose hex text, 01ab, starts with a zero and contains letters, so a lost leading zero
// or upper-case output would show.
const QByteArray kServerId = QByteArray::fromHex("01ab");

QList<PayloadCase> payloadCases()
{
    // The call rows differ from the others: the reduced form names user 7 as calleeUserId, while
    // the full form uses recipientUserId and repeats the call data under callkit keys. An empty
    // caller name drops its key, but an empty title or body stays as an empty string. The last row
    // reaches the smallest 64-bit number, written as a subtraction because 9223372036854775808
    // does not fit a long long literal.
    return {
        {"text message", std::make_shared<TextMessagePushPayload>(kServerId, 7, "Ann", "Hello", 3, 42),
         {{"type", "2"}, {"serverId", "01ab"}, {"recipientUserId", "7"}, {"roomId", "3"}, {"textMessageId", "42"}},
         {{"type", "2"},
          {"serverId", "01ab"},
          {"recipientUserId", "7"},
          {"roomId", "3"},
          {"textMessageId", "42"},
          {"title", "Ann"},
          {"body", "Hello"}}},
        {"test", std::make_shared<TestPushPayload>(kServerId, 7, "T", "B"),
         {{"type", "1"}, {"serverId", "01ab"}, {"recipientUserId", "7"}},
         {{"type", "1"}, {"serverId", "01ab"}, {"recipientUserId", "7"}, {"title", "T"}, {"body", "B"}}},
        {"nudge", std::make_shared<NudgePushPayload>(kServerId, 7, "Bob", "Wake up", 3, 9),
         {{"type", "3"}, {"serverId", "01ab"}, {"recipientUserId", "7"}, {"roomId", "3"}, {"senderUserId", "9"}},
         {{"type", "3"},
          {"serverId", "01ab"},
          {"recipientUserId", "7"},
          {"roomId", "3"},
          {"senderUserId", "9"},
          {"title", "Bob"},
          {"body", "Wake up"}}},
        {"voip with caller name", std::make_shared<VoIpPushPayload>(kServerId, 7, "Carol Day", 11, 3),
         {{"type", "4"}, {"serverId", "01ab"}, {"callerUserId", "11"}, {"calleeUserId", "7"}, {"roomId", "3"}},
         {{"type", "4"},
          {"serverId", "01ab"},
          {"recipientUserId", "7"},
          {"callkit.messageType", "incoming-call"},
          {"callkit.serverId", "01ab"},
          {"callkit.callerUserId", "11"},
          {"callkit.calleeUserId", "7"},
          {"callkit.roomId", "3"},
          {"callkit.callerUserName", "Carol Day"}}},
        {"voip without caller name, empty server id", std::make_shared<VoIpPushPayload>(QByteArray(), 7, "", 11, 3),
         {{"type", "4"}, {"serverId", ""}, {"callerUserId", "11"}, {"calleeUserId", "7"}, {"roomId", "3"}},
         {{"type", "4"},
          {"serverId", ""},
          {"recipientUserId", "7"},
          {"callkit.messageType", "incoming-call"},
          {"callkit.serverId", ""},
          {"callkit.callerUserId", "11"},
          {"callkit.calleeUserId", "7"},
          {"callkit.roomId", "3"}}},
        {"negative ids", std::make_shared<TextMessagePushPayload>(QByteArray(), -7, "", "", -3, -9223372036854775807LL - 1),
         {{"type", "2"},
          {"serverId", ""},
          {"recipientUserId", "-7"},
          {"roomId", "-3"},
          {"textMessageId", "-9223372036854775808"}},
         {{"type", "2"},
          {"serverId", ""},
          {"recipientUserId", "-7"},
          {"roomId", "-3"},
          {"textMessageId", "-9223372036854775808"},
          {"title", ""},
          {"body", ""}}},
    };
}

}  // namespace

TEST(PushPayloadTest, BothJsonFormsHoldExactlyTheirKeysAsStrings)
{
    for (const PayloadCase& c : payloadCases()) {
        // Adds the row's name to a failure message, as all rows run through the same checks.
        SCOPED_TRACE(c.name);
        const QJsonObject nonsensitive = c.payload->nonsensitiveDataToJson();
        EXPECT_EQ(nonsensitive, c.nonsensitive);
        EXPECT_EQ(c.payload->toJson(), c.full);
        for (const QJsonObject& json : {nonsensitive, c.payload->toJson()}) {
            // Numbers must travel as strings, such as "7" rather than 7. Checking the type here
            // also catches a row whose expected object holds a number by mistake, which the
            // comparison above would accept.
            for (auto it = json.begin(); it != json.end(); ++it)
                EXPECT_TRUE(it.value().isString()) << it.key().toStdString();
        }
        // States the privacy rule apart from the table, so that copying a sensitive key into an
        // expected reduced object still fails.
        for (const char* secret : {"title", "body", "callkit.callerUserName"})
            EXPECT_FALSE(nonsensitive.contains(secret)) << secret;
    }
}

// The class name comes through the toolkit's signature reading; the items are this class's own.
TEST(PushPayloadTest, DiagnosticTextsListTheBaseFirst)
{
    // The texts are produced while the table is built, so the temporary payloads may be gone by
    // the time the loop runs.
    const struct
    {
        QString text;
        const char* className;
        const char* items;
    } cases[] = {
        {PushPayload(PushPayloadType::Nudge, kServerId, 7).toString(), "PushPayload[",
         "m_type=3, m_serverId=01ab, m_recipientUserId=7"},
        {TextMessagePushPayload(kServerId, 7, "Ann", "Hello", 3, 42).toString(), "TextMessagePushPayload[",
         "m_type=2, m_serverId=01ab, m_recipientUserId=7, m_title=Ann, m_body=Hello, m_roomId=3, m_textMessageId=42"},
        {VoIpPushPayload(kServerId, 7, "Carol", 11, 3).toString(), "VoIpPushPayload[",
         "m_type=4, m_serverId=01ab, m_recipientUserId=7, m_callerUserName=Carol, m_callerUserId=11, m_roomId=3"},
    };
    for (const auto& c : cases) {
        // Only containment is asked for, because the text may have something before the class
        // name; the items are then compared exactly.
        EXPECT_TRUE(c.text.contains(c.className)) << c.text.toStdString();
        EXPECT_EQ(ToStringHelper::extractToStringBody(c.text), QString::fromLatin1(c.items));
    }
}

// These texts are fixed literals, so any change of wording must be made here too.
TEST(PushPayloadTest, DefaultBodies)
{
    EXPECT_EQ(TestPushPayload::defaultBody(), "Test Push Notification");
    EXPECT_EQ(TextMessagePushPayload::defaultBody(), "You have a new message");
    EXPECT_EQ(NudgePushPayload::defaultBody(), "Someone is nudging you");
}
