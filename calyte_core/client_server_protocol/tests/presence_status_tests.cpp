/*
 * Pins the messages that query, announce and set presence and idle state. A presence map is packed
 * into a single ByteArray and shared by the event and the query response, so one table of raw maps
 * is run through both readers. What is inside that ByteArray never makes a message bad, whereas a
 * missing or wrongly typed argument does. The rest covers which requests have an error response
 * and the printed texts.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::AnyRequest;
using message_test::Body;
using message_test::wrongArgs;
using test_support::hex;

namespace {

using PresenceMap = QMap<qint64, PresenceStatus>;

// Listed with user 5 first on purpose of ordering: QMap sorts by key, so user 2 comes first in the
// bytes and in the text.
const PresenceMap kTwoUsers{{5, PresenceStatus::Available}, {2, PresenceStatus::Away}};

}  // namespace

TEST(PresenceStatusTest, SamplesRoundTrip)
{
    message_test::expectRoundTrips(PresenceStatusesRequest(1, FlatSet<qint64>{7, 3}), PresenceStatusesRequest(2, {}),
                                   PresenceStatusesResponse(3, kTwoUsers), PresenceStatusChangedEvent(kTwoUsers),
                                   PresenceStatusChangedEvent(PresenceMap()), SetIdleStateRequest(4, true),
                                   SetIdleStateResponse(5, ResponseError()),
                                   SetPresenceStatusRequest(6, PresenceStatus::BusyMeeting),
                                   SetPresenceStatusResponse(7, ResponseError(QStringLiteral("x"))));
}

// The map's raw form: 9 bytes an entry, whatever the length; an unknown status is Undefined.
TEST(PresenceStatusTest, PresenceMapsNeverFailToRead)
{
    // Eight little-endian bytes for the user id, then one for the status: 3 is Away here, and 2 in
    // the next form is Available.
    const char* user2Away = "02 00 00 00 00 00 00 00 03";
    const char* user5Available = "05 00 00 00 00 00 00 00 02";
    struct Case
    {
        const char* what;
        QByteArray map;
        PresenceMap expected;
        QStringList log;
    };
    // The first form has 9 + 9 + 2 = 20 bytes, so two entries are read and the tail is ignored; 8
    // bytes are one short of an entry and give an empty map. An unknown status keeps its user in
    // the map as Undefined and logs a line. When a user is repeated, the later entry overwrites
    // the earlier one.
    const Case cases[] = {
        {"two entries and a 2-byte tail", hex(user2Away) + hex(user5Available) + hex("07 07"), kTwoUsers, {}},
        {"8 bytes", hex("02 00 00 00 00 00 00 00"), {}, {}},
        {"empty", QByteArray(), {}, {}},
        {"status 4", hex("09 00 00 00 00 00 00 00 04"), {{9, PresenceStatus::Undefined}},
         {QStringLiteral("Unexpected intValue: 4")}},
        {"a repeated user keeps the later status", hex(user2Away) + hex("02 00 00 00 00 00 00 00 06"),
         {{2, PresenceStatus::Sleeping}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must exist before the two reads below, as their log lines are what is compared at the
        // end of the loop body.
        test_support::LogCapture log;
        const PresenceStatusChangedEvent event = PresenceStatusChangedEvent::fromArgs(Body().bytes(c.map));
        EXPECT_FALSE(event.isNull());
        EXPECT_EQ(event.presenceStatuses(), c.expected);
        // In the response the map follows a request id; in the event it is the first item.
        const PresenceStatusesResponse response = PresenceStatusesResponse::fromArgs(Body().int32(1).bytes(c.map));
        EXPECT_FALSE(response.isNull());
        EXPECT_EQ(response.presenceStatuses(), c.expected);
        // The map has been read twice under one capture, so each expected line occurs twice:
        // status 4 leaves two lines, the other cases leave none.
        EXPECT_EQ(log.messages(), c.log + c.log);
    }
    // Compared as hex text, so that a mismatch shows readable bytes.
    EXPECT_EQ(test_support::toHex(PresenceStatusChangedEvent(kTwoUsers).toArgs().data()),
              test_support::toHex(ArgList(Body().bytes(hex(user2Away) + hex(user5Available))).data()));
}

TEST(PresenceStatusTest, Bodies)
{
    // The id list may be left out, which reads as an empty set and not as a bad body. If present
    // it must be an Int64List; an Int16List is rejected even though its value 7 would fit.
    message_test::expectBodyCases<PresenceStatusesRequest>({
        {"the request id alone", Body().int32(14), false,
         [](const PresenceStatusesRequest& m) { EXPECT_TRUE(m.userIds().isEmpty()); }, {}},
        {"7, 3, 7", Body().int32(14).int64List({7, 3, 7}), false,
         [](const PresenceStatusesRequest& m) { EXPECT_EQ(m.userIds().toList(), (QList<qint64>{3, 7})); }, {}},
        {"a list of the wrong item type", Body().int32(14).int16List({7}), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:14, Int16List(1)[7]]"))}},
    });
    // The tolerance for odd map contents stops at the argument itself: with no ByteArray, or with
    // a String in its place, the event is bad.
    message_test::expectBodyCases<PresenceStatusChangedEvent>({
        {"no map", ArgList(), true, nullptr, {wrongArgs(QStringLiteral("ArgList[]"))}},
        {"a map of the wrong item type", Body().string(QString()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[String[]]"))}},
    });
    // The response expects its map directly after the request id, so an Int32 0 in that position
    // is not taken as an error code but rejected.
    message_test::expectBodyCases<PresenceStatusesResponse>({
        {"an error item where the map goes", Body().int32(15).int32(0), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:15, Int32:0]"))}},
    });
    // The value and the item type are judged separately. Int8 4 is an unknown status and gives a
    // good request with Undefined, while Int32 2 has a known value in the wrong type and makes the
    // body bad.
    message_test::expectBodyCases<SetPresenceStatusRequest>({
        {"status 4", Body().int32(270).int8(4), false,
         [](const SetPresenceStatusRequest& m) { EXPECT_EQ(m.presenceStatus(), PresenceStatus::Undefined); },
         {QStringLiteral("Unexpected intValue: 4")}},
        {"a status of the wrong item type", Body().int32(270).int32(2), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:270, Int32:2]"))}},
    });
    // The flag must be a real boolean item; an Int8 of 1 is not converted to true.
    message_test::expectBodyCases<SetIdleStateRequest>({
        {"idle", Body().int32(268).boolean(true), false,
         [](const SetIdleStateRequest& m) { EXPECT_TRUE(m.isIdleState()); }, {}},
        {"a flag of the wrong item type", Body().int32(268).int8(1), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:268, Int8:1]"))}},
    });
    // A request built without arguments holds the same status that an unknown value reads as.
    EXPECT_EQ(SetPresenceStatusRequest().presenceStatus(), PresenceStatus::Undefined);
}

TEST(PresenceStatusTest, ErrorResponsesWriteTheError)
{
    const ResponseError error(QStringLiteral("refused"));
    for (const NetworkMessageType type : {NetworkMessageType::SetIdleStateRequest,
                                          NetworkMessageType::SetPresenceStatusRequest,
                                          NetworkMessageType::DeleteUserSessionRequest}) {
        // The request given to the factory carries nothing but a type and the id 9, so the
        // response has to be chosen from the type alone.
        const QSharedPointer<Response> response = NetworkMessage::createErrorResponse(AnyRequest(type, 9), error);
        ASSERT_FALSE(response.isNull());
        // For these three types the response's number is the request's number plus one;
        // renumbering either side of a pair breaks this check.
        EXPECT_EQ(response->type().value(), type.value() + 1);
        EXPECT_EQ(response->toArgs().data(), ArgList(Body().int32(9).bytes(error.toByteArray())).data());
    }
    // Requests that only fetch data get no error response, so the result is null and must be
    // checked before use.
    for (const NetworkMessageType type : {NetworkMessageType::PresenceStatusesRequest,
                                          NetworkMessageType::UserSessionInfosRequest})
        EXPECT_TRUE(NetworkMessage::createErrorResponse(AnyRequest(type, 9), error).isNull());
}

TEST(PresenceStatusTest, Texts)
{
    // An event with an empty map prints braces with nothing in them, while a default-constructed
    // one prints Null, so the two can be told apart in a log. User ids print sorted, 3 before 7,
    // and a status prints by name, not by number.
    message_test::expectTexts({
        {PresenceStatusChangedEvent(kTwoUsers).toString(),
         "PresenceStatusChangedEvent[m_presenceStatuses={2:Away, 5:Available}]"},
        {PresenceStatusChangedEvent(PresenceMap()).toString(), "PresenceStatusChangedEvent[m_presenceStatuses={}]"},
        {PresenceStatusChangedEvent().toString(), "PresenceStatusChangedEvent[Null]"},
        {PresenceStatusesResponse(1, kTwoUsers).toString(),
         "PresenceStatusesResponse[m_requestId=1, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_presenceStatuses={2:Away, 5:Available}]"},
        {PresenceStatusesRequest(2, FlatSet<qint64>{7, 3}).toString(),
         "PresenceStatusesRequest[requestId()=2, m_userIds={3,7}]"},
        {PresenceStatusesRequest(3, {}).toString(), "PresenceStatusesRequest[requestId()=3, m_userIds={}]"},
        {SetIdleStateRequest(4, true).toString(), "SetIdleStateRequest[requestId()=4, m_isIdleState=true]"},
        {SetIdleStateResponse().toString(), "SetIdleStateResponse[Null]"},
        {SetPresenceStatusRequest(5, PresenceStatus::BusyMeeting).toString(),
         "SetPresenceStatusRequest[requestId()=5, m_presenceStatus.name()=BusyMeeting]"},
        {SetPresenceStatusResponse(6, ResponseError()).toString(),
         "SetPresenceStatusResponse[m_requestId=6, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
    });
}
