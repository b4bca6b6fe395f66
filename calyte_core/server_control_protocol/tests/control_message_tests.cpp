/*
 * Pins the control protocol's wire format and its logging, from raw bytes to typed messages and
 * back. A message is a two-byte little-endian type number followed by its arguments, each led by a
 * tag byte. The tests build such bytes, hand them to NetworkMessage::createFromByteArray and
 * compare the class, fields and texts that come out. A LogCapture is alive during the decodes, so
 * a refusal is checked by its wording and a good decode by its silence. The request id test relies
 * on a static counter that must be untouched when it starts.
 */
#include "EnumerationChecks.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "calyte_server_control_protocol/CreateOrUpdateAdminAccountCommand.h"
#include "calyte_server_control_protocol/PingRequest.h"
#include "calyte_server_control_protocol/PingResponse.h"
#include "calyte_server_control_protocol/ServerErrorEvent.h"
#include "calyte_server_control_protocol/ServerInitialInfoRequest.h"
#include "calyte_server_control_protocol/ServerInitialInfoResponse.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace calyte_server_control_protocol;
using test_support::hex;
using test_support::LogCapture;

namespace {

// The type is given as raw hex in wire order and not as a NetworkMessageType, so a case can also
// send numbers the enumeration refuses, such as 00 0A.
QByteArray message(const char* typeHex, const ArgList& body)
{
    return hex(typeHex) + body.data();
}

// A valid PingRequest body: request id as Int32, then client timestamp and process id as Int64.
// Types matter as much as order here.
ArgList pingArgs()
{
    ArgList args;
    args.appendInt32(7);
    args.appendInt64(1700000000123);
    args.appendInt64(4242);
    return args;
}

}  // namespace

TEST(ControlNetworkMessageTypeTest, ValuesNamesAndRefusedNumbers)
{
    // A row holds the number passed in, the value and name that come out, and whether a refusal is
    // logged. Refused numbers fall back to 0; 2560 is 0x0A00, which is 10 with its two bytes
    // swapped.
    test_support::checkEnumerationFromInt<NetworkMessageType>(
        {
            {0, 0, "Unknown", false},
            {1, 1, "ServerErrorEvent", false},
            {10, 10, "PingRequest", false},
            {11, 11, "PingResponse", false},
            {12, 12, "ServerInitialInfoRequest", false},
            {13, 13, "ServerInitialInfoResponse", false},
            {14, 14, "CreateOrUpdateAdminAccountCommand", false},
            {2, 0, "Unknown", true},
            {15, 0, "Unknown", true},
            {-1, 0, "Unknown", true},
            {2560, 0, "Unknown", true},
        },
        QStringLiteral("Unexpected value: %1"));
    // 9 lies in the gap between 1 and 10. The name lookup has its own wording, apart from the
    // conversion's message above.
    test_support::checkEnumerationNameOutsideTable<NetworkMessageType>(9, QStringLiteral("Unexpected m_value: \"9\""));
    EXPECT_EQ(test_support::enumerationValues<NetworkMessageType>(), (QList<int>{0, 1, 10, 11, 12, 13, 14}));
}

// What createFromByteArray makes of received bytes: the class it builds (or none) and the
// critical lines on the way.
TEST(ControlNetworkMessageTest, ReceivedBytesGiveTheMessageOrNoneWithTheirLogLines)
{
    // Arguments beyond those PingRequest knows are ignored without a log line, so a sender may
    // append fields and still be understood.
    ArgList withExtraItems = pingArgs();
    withExtraItems.appendString(QStringLiteral("later field"));
    // Right count and order, but the timestamp is an Int32 where an Int64 is wanted. The value 5
    // would fit, yet it is refused and not widened.
    ArgList int32Timestamp;
    int32Timestamp.appendInt32(7);
    int32Timestamp.appendInt32(5);
    int32Timestamp.appendInt64(4242);

    struct Case
    {
        const char* label;
        QByteArray bytes;
        int expectedType;  // -1: no message
        // In the order they are logged; an empty list demands complete silence.
        QStringList expectedLog;
    };
    // Ends each decode whose type comes out as Unknown. It prints the fallback and not the
    // received number: 00 0A logs 2560 first and then this 0, while 00 00 is a known value and
    // logs this line alone.
    const QString unknownType = QStringLiteral("Unexpected NetworkMessage::NetworkMessageType: 0");
    // Types are read as signed 16-bit numbers, so FF FF is -1. In the last case tag 06 announces a
    // four-byte Int32 but only two bytes follow, so the argument list itself cannot be built.
    const QList<Case> cases = {
        {"empty", QByteArray(), -1,
         {QStringLiteral("serializedNetworkMessage.length() too small: 0. Must be at least 2."), unknownType}},
        {"one byte", hex("0A"), -1,
         {QStringLiteral("serializedNetworkMessage.length() too small: 1. Must be at least 2."), unknownType}},
        {"ping, little-endian type", message("0A 00", pingArgs()), NetworkMessageType::PingRequest, {}},
        {"big-endian type", message("00 0A", pingArgs()), -1, {QStringLiteral("Unexpected value: 2560"), unknownType}},
        {"negative type", message("FF FF", pingArgs()), -1, {QStringLiteral("Unexpected value: -1"), unknownType}},
        {"type Unknown", message("00 00", ArgList()), -1, {unknownType}},
        {"initial info request without body", hex("0C 00"), -1,
         {QStringLiteral("Wrong args: \"ArgList[]\""),
          QStringLiteral("Cannot create ServerInitialInfoRequest from QByteArray")}},
        {"extra items", message("0A 00", withExtraItems), NetworkMessageType::PingRequest, {}},
        {"Int32 timestamp", message("0A 00", int32Timestamp), -1,
         {QStringLiteral("Wrong args: \"") + int32Timestamp.toString() + QLatin1Char('"'),
          QStringLiteral("Cannot create PingRequest from QByteArray")}},
        {"body that does not parse", hex("0B 00 06 01 00"), -1, {QStringLiteral("Cannot create args")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        const std::unique_ptr<NetworkMessage> decoded = NetworkMessage::createFromByteArray(c.bytes);
        EXPECT_EQ(log.messages(QtCriticalMsg), c.expectedLog);
        // The comparison above looks at critical lines only; the total count rules out extra lines
        // of other severities.
        EXPECT_EQ(log.count(), c.expectedLog.size());
        if (c.expectedType < 0) {
            EXPECT_EQ(decoded, nullptr);
            continue;
        }
        // ASSERT leaves the whole test, because the next lines dereference the pointer.
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(int(decoded->type().value()), c.expectedType);
        EXPECT_FALSE(decoded->isNull());
    }
}

TEST(ControlNetworkMessageTest, TypeIsReadWithoutTheBody)
{
    LogCapture log;
    // The stray FF after type 14 leaves no trace in the log, since the body is not parsed here.
    EXPECT_EQ(NetworkMessage::type(hex("0E 00 FF")), NetworkMessageType::CreateOrUpdateAdminAccountCommand);
    EXPECT_EQ(NetworkMessage::type(hex("01 00")), NetworkMessageType::ServerErrorEvent);
    EXPECT_EQ(log.count(), 0);
}

// Every class written and read back, with its byte form fixed for the two the server writes.
TEST(ControlNetworkMessageTest, EveryClassReadsBackWhatItWrote)
{
    // 06 tags an Int32 and 08 an Int64, both little-endian: 4242 is 0x1092, written 92 10 and six
    // zero bytes.
    const PingRequest ping(7, 1700000000123, 4242);
    EXPECT_EQ(ping.toByteArray(), hex("0A 00  06 07 00 00 00  08 7B 68 E5 CF 8B 01 00 00  08 92 10 00 00 00 00 00 00"));
    // 1A tags a string led by its four-byte length, 0B for the 11 characters of /srv/calyte. 05
    // tags a two-byte integer: port 4433 is 0x1151, written 51 11.
    const ServerInitialInfoResponse info(9, 4242, QStringLiteral("/srv/calyte"), QStringLiteral("::1"), 4433);
    EXPECT_EQ(info.toByteArray(), hex("0D 00  06 09 00 00 00  08 92 10 00 00 00 00 00 00"
                                      "  1A 0B 00 00 00 2F 73 72 76 2F 63 61 6C 79 74 65"
                                      "  1A 03 00 00 00 3A 3A 31  05 51 11"));

    LogCapture log;
    auto readBack = [](const NetworkMessage& written) {
        std::unique_ptr<NetworkMessage> read = NetworkMessage::createFromByteArray(written.toByteArray());
        EXPECT_NE(read, nullptr);
        // EXPECT_NE does not leave the lambda, and an ASSERT cannot be used in a function that
        // returns a value, so null is checked again before the dereference.
        if (read != nullptr) {
            EXPECT_EQ(read->type(), written.type());
            EXPECT_EQ(read->toArgs().data(), written.toArgs().data());
        }
        return read;
    };

    const auto pingRead = readBack(ping);
    // The factory returns the base class; a cast to a reference throws std::bad_cast if another
    // class was built. The named pointer must stay alive as long as p is used.
    const auto& p = dynamic_cast<const PingRequest&>(*pingRead);
    EXPECT_EQ(p.requestId(), 7);
    EXPECT_EQ(p.clientTimestampUtcMillis(), 1700000000123);
    EXPECT_EQ(p.processId(), 4242);

    const auto pongRead = readBack(PingResponse(7, -5));
    const auto& pong = dynamic_cast<const PingResponse&>(*pongRead);
    EXPECT_EQ(pong.requestId(), 7);
    EXPECT_EQ(pong.clientTimestampUtcMillis(), -5);

    const auto errorRead = readBack(ServerErrorEvent(QStringLiteral("Quota exceeded")));
    EXPECT_EQ(dynamic_cast<const ServerErrorEvent&>(*errorRead).explanation(), QStringLiteral("Quota exceeded"));

    const auto askRead = readBack(ServerInitialInfoRequest(11));
    EXPECT_EQ(dynamic_cast<const ServerInitialInfoRequest&>(*askRead).requestId(), 11);

    const auto infoRead = readBack(info);
    const auto& i = dynamic_cast<const ServerInitialInfoResponse&>(*infoRead);
    EXPECT_EQ(i.requestId(), 9);
    EXPECT_EQ(i.processId(), 4242);
    EXPECT_EQ(i.workingDirectory(), QStringLiteral("/srv/calyte"));
    EXPECT_EQ(i.host(), QStringLiteral("::1"));
    EXPECT_EQ(i.port(), 4433);

    const auto commandRead =
        readBack(CreateOrUpdateAdminAccountCommand(QStringLiteral("admin"), QStringLiteral("ab12"), 1700000000999));
    const auto& command = dynamic_cast<const CreateOrUpdateAdminAccountCommand&>(*commandRead);
    EXPECT_EQ(command.userName(), QStringLiteral("admin"));
    EXPECT_EQ(command.passwordHash(), QStringLiteral("ab12"));
    EXPECT_EQ(command.lastModifiedUtcMillis(), 1700000000999);

    EXPECT_EQ(log.count(), 0) << log.messages().join('\n').toStdString();
}

TEST(ControlNetworkMessageTest, Texts)
{
    const QString hash = QStringLiteral("5e884898da28047151d0e56f8dc6292773603d0d6aabbdd62a11ef721d1542d8");
    // The texts are not full dumps: PingRequest leaves out process id 99, and the admin command
    // shows only the length of its hash, 64. A default-constructed message prints Null in place of
    // its fields.
    const struct
    {
        std::function<QString()> text;
        const char* expected;
    } cases[] = {
        {[] { return ServerErrorEvent(QStringLiteral("Bad")).toString(); }, "ServerErrorEvent[m_explanation=Bad]"},
        {[] { return PingRequest(3, 1700000000123, 99).toString(); },
         "PingRequest[m_requestId=3, m_clientTimestampUtcMillis=1700000000123]"},
        {[] { return PingResponse(3, 12).toString(); }, "PingResponse[m_requestId=3, m_clientTimestampUtcMillis=12]"},
        {[] { return PingResponse().toString(); }, "PingResponse[Null]"},
        {[] { return ServerInitialInfoRequest(4).toString(); }, "ServerInitialInfoRequest[m_requestId=4]"},
        {[] { return ServerInitialInfoRequest().toString(); }, "ServerInitialInfoRequest[Null]"},
        {[] { return ServerInitialInfoResponse(4, 77, QStringLiteral("/w"), QStringLiteral("h"), 80).toString(); },
         "ServerInitialInfoResponse[requestId()=4, m_processId=77, m_workingDirectory=/w, m_host=h, m_port=80]"},
        {[] { return ServerInitialInfoResponse().toString(); }, "ServerInitialInfoResponse[Null]"},
        {[hash] { return CreateOrUpdateAdminAccountCommand(QStringLiteral("admin"), hash, 5).toString(); },
         "CreateOrUpdateAdminAccountCommand[m_userName=admin, m_passwordHash.size()=64, m_lastModifiedUtcMillis=5]"},
        {[] { return CreateOrUpdateAdminAccountCommand().toString(); }, "CreateOrUpdateAdminAccountCommand[Null]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text(), QString::fromLatin1(c.expected));
}

TEST(ControlNetworkMessageTest, BadAdminCommandBodyIsLoggedWithoutTheHash)
{
    const QString hash = QStringLiteral("5e884898da28047151d0e56f8dc6292773603d0d6aabbdd62a11ef721d1542d8");
    ArgList args;
    args.appendString(QStringLiteral("admin"));
    args.appendString(hash);
    // The time is an Int32 where the command wants an Int64. The decode is refused with name and
    // hash already among the parsed arguments, where the log line could show them.
    args.appendInt32(5);
    LogCapture log;
    EXPECT_EQ(NetworkMessage::createFromByteArray(message("0E 00", args)), nullptr);
    // ASSERT, because at(0) and at(1) below need both lines to exist.
    ASSERT_EQ(log.count(), 2);
    EXPECT_TRUE(log.messages().at(0).startsWith(QStringLiteral("Wrong args:")));
    EXPECT_TRUE(log.messages().at(0).contains(QStringLiteral("admin")));
    // Looking for the first eight characters catches a shortened hash as well as a whole one.
    EXPECT_FALSE(log.contains(hash.left(8)));
    EXPECT_EQ(log.messages().at(1), QStringLiteral("Cannot create CreateOrUpdateAdminAccountCommand from QByteArray"));
}

// The only caller of nextRequestId in this program.
TEST(ControlRequestTest, RequestIdsStartAtOneAndCountUp)
{
    // An earlier call in the same process would shift all three numbers.
    EXPECT_EQ(Request::nextRequestId(), 1);
    EXPECT_EQ(Request::nextRequestId(), 2);
    EXPECT_EQ(Request::nextRequestId(), 3);
}
