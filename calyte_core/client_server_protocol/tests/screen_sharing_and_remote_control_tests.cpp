/*
 * Checks the screen sharing and remote control messages through the shared helpers of
 * message_test: round trips, hand-built bodies, text forms and error replies. A body case gives a
 * name, the elements, whether the message comes out null, an optional check of the fields and the
 * log lines expected. Refused bodies leave the fields at their defaults, -1 for the ids checked
 * here, even where some elements were readable. User id lists pass through a FlatSet, so they come
 * out sorted and without repeats.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

TEST(ScreenSharingMessagesTest, SamplesRoundTrip)
{
    // Byte arrays holding a zero byte are built with an explicit length, since the constructor
    // would otherwise stop at the first zero: the three bytes 00 01 02 would become an empty
    // array. The user ids 9, 4 are given out of order on purpose of the set, which sorts them.
    message_test::expectRoundTrips(
        SendScreenVideoFrameRequest(1, 5, QByteArray(300, '\x5A')), SendScreenVideoFrameResponse(2, ResponseError()),
        ScreenVideoFrameEvent(5, 42, QByteArray("\x00\x01\x02", 3)), KeyFrameForScreenSharingRequiredRequest(3, 5, 42),
        KeyFrameForScreenSharingRequiredResponse(4, ResponseError(QStringLiteral("refused"))),
        KeyFrameForScreenSharingRequiredEvent(5), NotifyScreenSharingFinishedCommand(5),
        ScreenSharingFinishedEvent(5, 42), SetRemoteControlEnabledRequest(6, 5, FlatSet<qint64>{9, 4}),
        SetRemoteControlEnabledResponse(7, ResponseError()), RemoteControlEnabledEvent(42, 5, FlatSet<qint64>{9}),
        RemoteUserInputEvent(5, 9, 42, QByteArray("\x10\x20", 2)));
}

// However large, screen frames go out uncompressed.
TEST(ScreenSharingMessagesTest, FramesAreNeverCompressed)
{
    // 64 KiB of equal bytes shrink greatly under any usual compressor, so if the flag passed to
    // toByteArray had an effect on these messages, the two forms would differ.
    const QByteArray frame(64 * 1024, '\0');
    const SendScreenVideoFrameRequest request(1, 5, frame);
    EXPECT_EQ(request.toByteArray(true), request.toByteArray(false));
    const ScreenVideoFrameEvent event(5, 42, frame);
    EXPECT_EQ(event.toByteArray(true), event.toByteArray(false));
}

TEST(ScreenSharingMessagesTest, RemoteControlBodies)
{
    // Reading 7, 3, 7 gives the set 3, 7, and writing it again sends two ids. The rewritten body
    // is therefore shorter than the one received. An empty list is a valid value, whereas a
    // missing list refuses the request and logs all the elements that did arrive.
    message_test::expectBodyCases<SetRemoteControlEnabledRequest>({
        {"7, 3, 7 read as a set", Body().int32(1).int64(5).int64List({7, 3, 7}), false,
         [](const SetRemoteControlEnabledRequest& m) {
             EXPECT_EQ(m.enabledUserIds().toList(), (QList<qint64>{3, 7}));
             EXPECT_EQ(m.toArgs().data(), ArgList(Body().int32(1).int64(5).int64List({3, 7})).data());
             EXPECT_EQ(m.toString(), "SetRemoteControlEnabledRequest[requestId()=1, m_roomId=5, m_enabledUserIds=[3,7]]");
         },
         {}},
        {"nobody: control withdrawn", Body().int32(1).int64(5).int64List({}), false,
         [](const SetRemoteControlEnabledRequest& m) { EXPECT_TRUE(m.enabledUserIds().isEmpty()); }, {}},
        {"no list", Body().int32(1).int64(5), true,
         [](const SetRemoteControlEnabledRequest& m) { EXPECT_EQ(m.roomId(), -1); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5]"))}},
    });
    // The event logs the reader's error alone, without the list.
    message_test::expectBodyCases<RemoteControlEnabledEvent>({
        {"9, 4, 9", Body().int64(42).int64(5).int64List({9, 4, 9}), false,
         [](const RemoteControlEnabledEvent& m) {
             EXPECT_EQ(m.allowerUserId(), 42);
             EXPECT_EQ(m.roomId(), 5);
             EXPECT_EQ(m.enabledUserIds().toList(), (QList<qint64>{4, 9}));
         },
         {}},
        {"no room", Body().int64(42), true,
         [](const RemoteControlEnabledEvent& m) {
             // The allower id 42 was readable at index 0, yet it does not survive the failure at
             // index 1: a refused event keeps none of its elements.
             EXPECT_EQ(m.allowerUserId(), -1);
             EXPECT_EQ(m.roomId(), -1);
         },
         {QStringLiteral("\"Cannot read qint64 by index 1\"")}},
        {"an Int32 room", Body().int64(42).int32(5).int64List({9}), true, nullptr,
         {QStringLiteral("\"Cannot read qint64 by index 1\"")}},
        {"no list", Body().int64(42).int64(5), true, nullptr,
         {QStringLiteral("\"Cannot read QList<qint64> by index 2\"")}},
    });
}

TEST(ScreenSharingMessagesTest, Bodies)
{
    // The fourth element is surplus and ignored. In the second case the room 5 is present, but
    // without a frame the room reads as -1.
    message_test::expectBodyCases<SendScreenVideoFrameRequest>({
        {"a fourth item", Body().int32(1).int64(5).bytes("ab").int64(9), false,
         [](const SendScreenVideoFrameRequest& m) {
             EXPECT_EQ(m.roomId(), 5);
             EXPECT_EQ(m.screenVideoFrameData(), QByteArray("ab"));
         },
         {}},
        {"no frame", Body().int32(1).int64(5), true,
         [](const SendScreenVideoFrameRequest& m) { EXPECT_EQ(m.roomId(), -1); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5]"))}},
    });
    // With no elements at all the log line still names the list, as an empty pair of brackets.
    message_test::expectBodyCases<KeyFrameForScreenSharingRequiredEvent>({
        {"no room", Body(), true, [](const KeyFrameForScreenSharingRequiredEvent& m) { EXPECT_EQ(m.roomId(), -1); },
         {wrongArgs(QStringLiteral("ArgList[]"))}},
    });
    // The value 42 would fit, but the publisher must arrive as an Int64, and the refusal takes the
    // valid room 5 with it.
    message_test::expectBodyCases<KeyFrameForScreenSharingRequiredRequest>({
        {"an Int32 publisher", Body().int32(3).int64(5).int32(42), true,
         [](const KeyFrameForScreenSharingRequiredRequest& m) {
             EXPECT_EQ(m.roomId(), -1);
             EXPECT_EQ(m.screenPublisherUserId(), -1);
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:3, Int64:5, Int32:42]"))}},
    });
    // Zero input bytes are accepted as long as the element is there; what refuses a body is the
    // missing element. The order is room, master, slave, then the input.
    message_test::expectBodyCases<RemoteUserInputEvent>({
        {"no input bytes", Body().int64(5).int64(9).int64(42).bytes(QByteArray()), false,
         [](const RemoteUserInputEvent& m) {
             EXPECT_EQ(m.slaveUserId(), 42);
             EXPECT_EQ(m.toString(), "RemoteUserInputEvent[m_roomId=5, m_masterUserId=9, m_slaveUserId=42, m_eventData=QByteArray[size=0]]");
         },
         {}},
        {"no slave", Body().int64(5).int64(9), true,
         [](const RemoteUserInputEvent& m) {
             EXPECT_EQ(m.roomId(), -1);
             EXPECT_EQ(m.masterUserId(), -1);
         },
         {wrongArgs(QStringLiteral("ArgList[Int64:5, Int64:9]"))}},
    });
    // The error element is required on success too: a success is sent as a ResponseError with code
    // 0, so a lone request id is no valid response.
    message_test::expectBodyCases<SendScreenVideoFrameResponse>({
        {"no error item", Body().int32(2), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:2]"))}},
    });
}

TEST(ScreenSharingMessagesTest, Texts)
{
    // Frames and input bytes show up as a length, so the six letters of the last event's data
    // appear as size=6 and their content stays out of the text. Sets print in sorted order, 9, 4
    // as [4,9]. Default-constructed messages print as Null instead of listing default fields.
    message_test::expectTexts({
        {SendScreenVideoFrameRequest(1, 5, QByteArray(300, '\x5A')).toString(),
         "SendScreenVideoFrameRequest[requestId()=1, m_roomId=5, m_screenVideoFrameData.length()=300]"},
        {SendScreenVideoFrameRequest().toString(), "SendScreenVideoFrameRequest[Null]"},
        {SendScreenVideoFrameResponse(2, ResponseError()).toString(),
         "SendScreenVideoFrameResponse[m_requestId=2, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
        {ScreenVideoFrameEvent(5, 42, QByteArray(4, '\x01')).toString(),
         "ScreenVideoFrameEvent[m_roomId=5, m_screenPublisherUserId=42, m_screenVideoFrameData.length()=4]"},
        {KeyFrameForScreenSharingRequiredRequest(3, 5, 42).toString(),
         "KeyFrameForScreenSharingRequiredRequest[requestId()=3, m_roomId=5, m_screenPublisherUserId=42]"},
        {KeyFrameForScreenSharingRequiredResponse().toString(), "KeyFrameForScreenSharingRequiredResponse[Null]"},
        {KeyFrameForScreenSharingRequiredEvent(5).toString(), "KeyFrameForScreenSharingRequiredEvent[m_roomId=5]"},
        {NotifyScreenSharingFinishedCommand(5).toString(), "NotifyScreenSharingFinishedCommand[m_roomId=5]"},
        {NotifyScreenSharingFinishedCommand().toString(), "NotifyScreenSharingFinishedCommand[Null]"},
        {ScreenSharingFinishedEvent(5, 42).toString(), "ScreenSharingFinishedEvent[m_roomId=5, m_screenPublisherUserId=42]"},
        {SetRemoteControlEnabledRequest(4, 5, FlatSet<qint64>()).toString(),
         "SetRemoteControlEnabledRequest[requestId()=4, m_roomId=5, m_enabledUserIds=[]]"},
        {RemoteControlEnabledEvent(42, 5, FlatSet<qint64>{9, 4}).toString(),
         "RemoteControlEnabledEvent[m_allowerUserId=42, m_roomId=5, m_enabledUserIds=[4,9]]"},
        {RemoteUserInputEvent(5, 9, 42, QByteArray("secret")).toString(),
         "RemoteUserInputEvent[m_roomId=5, m_masterUserId=9, m_slaveUserId=42, m_eventData=QByteArray[size=6]]"},
        {RemoteUserInputEvent().toString(), "RemoteUserInputEvent[Null]"},
    });
}

// A refused frame or grant is answered with its own response; a refused key frame request is not.
TEST(ScreenSharingMessagesTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    // The expected reply body is the request id 17, then the serialized error as one byte array
    // element, which is the layout shared by the two response types.
    message_test::expectErrorResponses(
        error, {
                   {NetworkMessageType::SendScreenVideoFrameRequest, Body().int32(17).bytes(error.toByteArray())},
                   {NetworkMessageType::SetRemoteControlEnabledRequest, Body().int32(17).bytes(error.toByteArray())},
               });
    // A null result here means no reply is built for this request type, although a response class
    // for it exists and can carry an error, as the round trip samples show.
    EXPECT_TRUE(message_test::errorResponseTo(NetworkMessageType::KeyFrameForScreenSharingRequiredRequest, 17, error).isNull());
}
