/*
 * Pins how the messages that read, set and announce global and room permissions travel as argument
 * lists, with the permissions packed into one ByteArray record. Two sample builders supply the
 * same values to the round trips, the body cases and the text checks. A body can go wrong on two
 * levels: the record may not parse, or the list around it may have the wrong shape, and the
 * expected log lines tell the two apart. The last tests cover which requests have an error
 * response and how each message prints.
 */
#include "ArgMap.h"
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// Uses one Denied and one Granted right, so that a lost or swapped state changes the value; the
// other rights stay as the default constructor leaves them.
GlobalPermissions someGlobalPermissions()
{
    GlobalPermissions permissions;
    permissions.setCanCreatePublicRoom(PermissionState::Denied);
    permissions.setCanChangePassword(PermissionState::Granted);
    return permissions;
}

// Room counterpart of the sample above. Its byte form is 250 bytes long, which the expected log
// text of the missing room id case depends on, so a change to the record layout changes that text
// too.
RoomPermissions someRoomPermissions()
{
    RoomPermissions permissions;
    permissions.setCanSendNudge(PermissionState::Denied);
    permissions.setCanShareScreen(PermissionState::Granted);
    return permissions;
}

// Three bytes that do not parse as a record. In the logged argument lists they show up as their
// character codes 120, 121, 122.
const QByteArray kNoRecord("xyz");
// Logged when the record itself cannot be parsed; the cases list it ahead of the message's own
// line about wrong arguments.
const QString kMapFailed = QStringLiteral("ArgMap::fromByteArray failed");

}  // namespace

TEST(PermissionMessagesTest, SamplesRoundTrip)
{
    const ResponseError noError;
    // Responses are sampled with an empty error and with an error text. Messages with several ids
    // give each a different value, such as request 13, user 10 and room 20, so that mixed-up
    // fields cannot look equal.
    message_test::expectRoundTrips(
        BasicGlobalPermissionsRequest(1), BasicGlobalPermissionsResponse(2, someGlobalPermissions()),
        SetBasicGlobalPermissionsRequest(3, someGlobalPermissions()), SetBasicGlobalPermissionsResponse(4, noError),
        BasicGlobalPermissionsChangedEvent(someGlobalPermissions()), BasicPublicRoomPermissionsRequest(5),
        BasicPublicRoomPermissionsResponse(6, someRoomPermissions()),
        SetBasicPublicRoomPermissionsRequest(7, someRoomPermissions()),
        SetBasicPublicRoomPermissionsResponse(8, ResponseError(QStringLiteral("x"))),
        BasicPublicRoomPermissionsChangedEvent(someRoomPermissions()),
        SetSpecificRoomPermissionsRequest(9, 30, someRoomPermissions()), SetSpecificRoomPermissionsResponse(10, noError),
        SetPersonalGlobalPermissionsRequest(11, 40, someGlobalPermissions()),
        SetPersonalGlobalPermissionsResponse(12, noError), SetPersonalRoomPermissionsRequest(13, 10, 20, someRoomPermissions()),
        SetPersonalRoomPermissionsResponse(14, noError), BasicPrivateRoomPermissionsRequest(15),
        BasicPrivateRoomPermissionsResponse(16, someRoomPermissions()),
        SetBasicPrivateRoomPermissionsRequest(17, someRoomPermissions()), SetBasicPrivateRoomPermissionsResponse(18, noError),
        BasicPrivateRoomPermissionsChangedEvent(someRoomPermissions()));
}

TEST(PermissionMessagesTest, Bodies)
{
    const QByteArray room = someRoomPermissions().toByteArray();
    // A record built by hand, because the setters take only named states: key 2 gets the unknown
    // state 5, key 4 gets 1, which reads as Granted.
    ArgMap stateFive;
    stateFive.insertInt8(2, 5);
    stateFive.insertInt8(4, 1);

    // Rights are optional inside a record. A record of zero bytes is a good body and equals a
    // default GlobalPermissions, so absence needs no log line.
    message_test::expectBodyCases<SetBasicGlobalPermissionsRequest>({
        {"empty record: every right Inherited", Body().int32(3).bytes({}), false,
         [](const SetBasicGlobalPermissionsRequest& m) { EXPECT_EQ(m.basicGlobalPermissions(), GlobalPermissions()); },
         {}},
        {"a right with state 5 reads as Inherited", Body().int32(3).bytes(stateFive.toByteArray()), false,
         [](const SetBasicGlobalPermissionsRequest& m) {
             // An unknown state affects its own right alone: 5 becomes Inherited with one log
             // line, while the right stored under key 4 is still read as Granted and the body
             // stays good.
             EXPECT_EQ(m.basicGlobalPermissions().canCreatePublicRoom(), PermissionState::Inherited);
             EXPECT_EQ(m.basicGlobalPermissions().canChangePassword(), PermissionState::Granted);
         },
         {QStringLiteral("Unexpected intValue: 5")}},
    });
    // Unlike an unknown state, a record that cannot be parsed makes the whole message bad. That
    // gives two log lines, one from the map and one with the argument list.
    message_test::expectBodyCases<SetBasicPublicRoomPermissionsRequest>({
        {"a record that is no record form", Body().int32(7).bytes(kNoRecord), true,
         [](const SetBasicPublicRoomPermissionsRequest& m) {
             EXPECT_EQ(m.basicPublicRoomPermissions(), RoomPermissions());
         },
         {kMapFailed, wrongArgs(QStringLiteral("ArgList[Int32:7, ByteArray(3)[120, 121, 122]]"))}},
    });
    // On the wire the user id comes before the room id. Both are Int64, so swapping them would
    // still read without an error; the distinct values 10 and 20 are what catches it.
    message_test::expectBodyCases<SetPersonalRoomPermissionsRequest>({
        {"user 10, room 20", Body().int32(13).int64(10).int64(20).bytes(room), false,
         [&](const SetPersonalRoomPermissionsRequest& m) {
             EXPECT_EQ(m.userId(), 10);
             EXPECT_EQ(m.roomId(), 20);
             EXPECT_EQ(m.personalRoomPermissions(), someRoomPermissions());
             // Writing the message again must give the bytes it was read from, which ties the
             // order in the writer to the order in the reader.
             EXPECT_EQ(m.toArgs().data(), ArgList(Body().int32(13).int64(10).int64(20).bytes(room)).data());
         },
         {}},
        {"the room id missing", Body().int32(13).int64(10).bytes(room), true,
         [](const SetPersonalRoomPermissionsRequest& m) {
             // The record stands where the room id belongs. The user id 10 in front of it was
             // readable, but a bad body gives no partly filled message, so both ids are 0.
             EXPECT_EQ(m.userId(), 0);
             EXPECT_EQ(m.roomId(), 0);
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:13, Int64:10, ByteArray(250)[4, 1, 0 .. 0, 2, 2]]"))}},
    });
    // The room id 30 is well formed, yet it is dropped along with the bad record that follows it.
    message_test::expectBodyCases<SetSpecificRoomPermissionsRequest>({
        {"a bad record", Body().int32(9).int64(30).bytes(kNoRecord), true,
         [](const SetSpecificRoomPermissionsRequest& m) { EXPECT_EQ(m.roomId(), 0); },
         {kMapFailed, wrongArgs(QStringLiteral("ArgList[Int32:9, Int64:30, ByteArray(3)[120, 121, 122]]"))}},
    });
    // Same rule for the user id: 40 is valid by itself, but the message reports 0 because its
    // record failed.
    message_test::expectBodyCases<SetPersonalGlobalPermissionsRequest>({
        {"a bad record", Body().int32(11).int64(40).bytes(kNoRecord), true,
         [](const SetPersonalGlobalPermissionsRequest& m) { EXPECT_EQ(m.userId(), 0); },
         {kMapFailed, wrongArgs(QStringLiteral("ArgList[Int32:11, Int64:40, ByteArray(3)[120, 121, 122]]"))}},
    });
    // A response read from an id and a record has no error. In the second case an additional
    // ByteArray does not make the body bad; with nullptr as its check, the case does not look at
    // which of the two items ends up as the permissions.
    message_test::expectBodyCases<BasicPrivateRoomPermissionsResponse>({
        {"request id and record", Body().int32(16).bytes(room), false,
         [](const BasicPrivateRoomPermissionsResponse& m) { EXPECT_FALSE(m.error().hasError()); }, {}},
        {"an error item before the record", Body().int32(16).bytes({}).bytes(room), false, nullptr, {}},
        {"a bad record", Body().int32(16).bytes(kNoRecord), true, nullptr,
         {kMapFailed, wrongArgs(QStringLiteral("ArgList[Int32:16, ByteArray(3)[120, 121, 122]]"))}},
    });
    message_test::expectBodyCases<BasicGlobalPermissionsChangedEvent>({
        {"a first item that is no ByteArray", Body().int32(1), true,
         [](const BasicGlobalPermissionsChangedEvent& m) {
             // A bad event does not print as Null. It prints the default permissions, so its text
             // looks the same as that of an event announcing only default rights.
             EXPECT_EQ(m.toString(), QStringLiteral("BasicGlobalPermissionsChangedEvent[m_basicGlobalPermissions=")
                                         + GlobalPermissions().toString() + QStringLiteral("]"));
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:1]"))}},
    });
    // A successful response writes just the request id and the record, with no error item between
    // them.
    EXPECT_EQ(BasicPrivateRoomPermissionsResponse(16, someRoomPermissions()).toArgs().data(),
              ArgList(Body().int32(16).bytes(room)).data());
}

TEST(PermissionMessagesTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    // The six requests that set permissions share one error form, so a single expected body serves
    // them all: request id 17, then the serialized error.
    const ArgList body = Body().int32(17).bytes(error.toByteArray());
    message_test::expectErrorResponses(error, {{NetworkMessageType::SetBasicGlobalPermissionsRequest, body},
                                               {NetworkMessageType::SetBasicPublicRoomPermissionsRequest, body},
                                               {NetworkMessageType::SetSpecificRoomPermissionsRequest, body},
                                               {NetworkMessageType::SetPersonalGlobalPermissionsRequest, body},
                                               {NetworkMessageType::SetPersonalRoomPermissionsRequest, body},
                                               {NetworkMessageType::SetBasicPrivateRoomPermissionsRequest, body}});
    // Requests that only read permissions have no error response, and the factory returns a null
    // pointer for them. Callers must check for null before using the result. The type name is
    // streamed so that a failure tells which request it was.
    for (const NetworkMessageType type :
         {NetworkMessageType::BasicGlobalPermissionsRequest, NetworkMessageType::BasicPublicRoomPermissionsRequest,
          NetworkMessageType::BasicPrivateRoomPermissionsRequest})
        EXPECT_TRUE(message_test::errorResponseTo(type, 9, error).isNull()) << type.name().toStdString();
}

TEST(PermissionMessagesTest, Texts)
{
    // The permission texts are taken from toString() instead of being spelled out, so these cases
    // pin the text around the permissions and not the list of rights.
    const QString global = someGlobalPermissions().toString();
    const QString room = someRoomPermissions().toString();
    const QString inherited = RoomPermissions().toString();
    const QString ok = QStringLiteral("m_error=ResponseError[m_errorCode=0, m_errorText=]");
    // Null prints in three ways: requests print Null alone, a response prints Null and then its
    // default permissions, and a changed event prints the default permissions with no Null at all.
    // The requests that set permissions leave out their request id, while those that read them
    // print it. In the personal room request the text puts the room before the user, the reverse
    // of the wire order.
    message_test::expectTexts({
        {BasicGlobalPermissionsRequest(1).toString(), "BasicGlobalPermissionsRequest[requestId()=1]"},
        {BasicPublicRoomPermissionsRequest().toString(), "BasicPublicRoomPermissionsRequest[Null]"},
        {BasicGlobalPermissionsResponse(2, someGlobalPermissions()).toString(),
         "BasicGlobalPermissionsResponse[m_requestId=2, " + ok + ", m_basicGlobalPermissions=" + global + "]"},
        {BasicPublicRoomPermissionsResponse(6, someRoomPermissions()).toString(),
         "BasicPublicRoomPermissionsResponse[m_requestId=6, " + ok + ", m_basicPublicRoomPermissions=" + room + "]"},
        {BasicPrivateRoomPermissionsResponse().toString(),
         "BasicPrivateRoomPermissionsResponse[Null, m_basicPrivateRoomPermissions=" + inherited + "]"},
        {SetBasicGlobalPermissionsRequest(3, someGlobalPermissions()).toString(),
         "SetBasicGlobalPermissionsRequest[m_basicGlobalPermissions=" + global + "]"},
        {SetBasicPrivateRoomPermissionsRequest(17, someRoomPermissions()).toString(),
         "SetBasicPrivateRoomPermissionsRequest[m_basicPrivateRoomPermissions=" + room + "]"},
        {SetBasicPublicRoomPermissionsRequest().toString(), "SetBasicPublicRoomPermissionsRequest[Null]"},
        {BasicPublicRoomPermissionsChangedEvent(someRoomPermissions()).toString(),
         "BasicPublicRoomPermissionsChangedEvent[m_basicPublicRoomPermissions=" + room + "]"},
        {BasicPrivateRoomPermissionsChangedEvent().toString(),
         "BasicPrivateRoomPermissionsChangedEvent[m_basicPrivateRoomPermissions=" + inherited + "]"},
        {SetSpecificRoomPermissionsRequest(9, 30, someRoomPermissions()).toString(),
         "SetSpecificRoomPermissionsRequest[m_roomId=30, m_specificRoomPermissions=" + room + "]"},
        {SetPersonalGlobalPermissionsRequest(11, 40, someGlobalPermissions()).toString(),
         "SetPersonalGlobalPermissionsRequest[m_userId=40, m_personalGlobalPermissions=" + global + "]"},
        {SetPersonalRoomPermissionsRequest(13, 10, 20, someRoomPermissions()).toString(),
         "SetPersonalRoomPermissionsRequest[m_roomId=20, m_userId=10, m_personalRoomPermissions=" + room + "]"},
        {SetPersonalRoomPermissionsRequest().toString(), "SetPersonalRoomPermissionsRequest[Null]"},
        {SetPersonalRoomPermissionsResponse(14, ResponseError()).toString(),
         "SetPersonalRoomPermissionsResponse[m_requestId=14, " + ok + "]"},
    });
}
