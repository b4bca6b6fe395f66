/*
 * Checks the messages that fetch, change and announce room pictures. Sample messages go through
 * the shared round-trip check, then bodies built item by item show which damage a message
 * tolerates and which rejects it. Extra items and unknown status numbers are tolerated; absent or
 * mistyped items reject the message and put its getters back to default values. The last tests
 * cover the status conversion and the text forms, where image data appears only as a size.
 */
#include "MessageRoundTrip.h"
#include "SerializerTestRecords.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;
using serializer_test::sampleRoomPicture;
using test_support::LogCapture;

namespace {

// Uses the picture serializer directly, so that a test can place a valid picture item in a
// hand-built body.
QByteArray pictureBytes(const RoomPicture& picture)
{
    return client_server_protocol_impl::RoomPictureSerializer::toByteArray(picture);
}

// A picture form that stops after the image bytes.
QByteArray brokenPictureBytes()
{
    // The int64 takes 9 bytes and the 3-byte array 8, which gives the ByteArray(17) seen in the
    // expected log line. Reading fails at index 2, where another byte array is due.
    ArgList args;
    args.appendInt64(7);
    args.appendByteArray("img");
    return args.data();
}

}  // namespace

TEST(RoomPictureMessagesTest, SamplesRoundTrip)
{
    // The time 1700000000000 does not fit in 32 bits, so this sample would also expose a narrowed
    // field. The PNG bytes are given with an explicit length of 4. Empty image data is a valid
    // request as well.
    message_test::expectRoundTrips(
        RoomPicturesChecksumRequest(1), RoomPicturesChecksumResponse(2, QByteArray(20, '\x3C')),
        RoomPictureRequest(3, 7, 1700000000000),
        RoomPictureResponse(4, RoomPictureResponse::CreatedOrUpdated, 7, sampleRoomPicture()),
        RoomPictureResponse(5, RoomPictureResponse::StatusNotFound, 8, RoomPicture()),
        RoomPictureChangedEvent(sampleRoomPicture()),
        // a deletion
        RoomPictureChangedEvent(RoomPicture(7, QByteArray(), RoomPictureProperties(), 0, 0)),
        SetRoomPictureRequest(6, 7, QByteArray("\x89PNG", 4)), SetRoomPictureRequest(7, 7, QByteArray()),
        SetRoomPictureResponse(8, ResponseError(QStringLiteral("too large"))));
}

TEST(RoomPictureMessagesTest, RoomPictureResponseBodies)
{
    // Builds the request id, the status and the room id; each case adds its own picture item.
    const auto head = [](qint8 status) { return Body().int32(4).int8(status).int64(7); };
    // An unknown status such as 3 or -1 becomes StatusNotModified with a log line, and the message
    // is kept. An empty picture item is valid and gives a null picture, but leaving the item out
    // rejects the body.
    message_test::expectBodyCases<RoomPictureResponse>({
        {"not found: an empty picture item reads as a null picture", head(0).bytes(QByteArray()), false,
         [](const RoomPictureResponse& m) {
             EXPECT_EQ(m.requestId(), 4);
             EXPECT_EQ(m.status(), RoomPictureResponse::StatusNotFound);
             EXPECT_EQ(m.roomId(), 7);
             EXPECT_TRUE(m.roomPicture().isNull());
             // The body has no error item, so a parsed response reports no error.
             EXPECT_FALSE(m.error().hasError());
         },
         {}},
        {"a picture, with an extra item", head(2).bytes(pictureBytes(sampleRoomPicture())).int32(9), false,
         [](const RoomPictureResponse& m) { EXPECT_EQ(m.roomPicture(), sampleRoomPicture()); }, {}},
        {"status 3", head(3).bytes(QByteArray()), false,
         [](const RoomPictureResponse& m) { EXPECT_EQ(m.status(), RoomPictureResponse::StatusNotModified); },
         {QStringLiteral("Unexpected statusValue: 3")}},
        {"status -1", head(-1).bytes(QByteArray()), false,
         [](const RoomPictureResponse& m) { EXPECT_EQ(m.status(), RoomPictureResponse::StatusNotModified); },
         {QStringLiteral("Unexpected statusValue: -1")}},
        {"no picture item", head(2), true,
         [](const RoomPictureResponse& m) {
             // Status 2 and room 7 were readable, yet the getters give the defaults. A rejected
             // message keeps none of those values, so -1 must not be taken for a room id.
             EXPECT_EQ(m.status(), RoomPictureResponse::StatusNotModified);
             EXPECT_EQ(m.roomId(), -1);
             EXPECT_TRUE(m.roomPicture().isNull());
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:4, Int8:2, Int64:7]"))}},
        {"a picture item of the wrong type", head(2).string(QStringLiteral("x")), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:4, Int8:2, Int64:7, String[x]]"))}},
        {"a status of the wrong type", Body().int32(4).int32(2).int64(7).bytes(QByteArray()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:4, Int32:2, Int64:7, ByteArray(0)[]]"))}},
    });
}

TEST(RoomPictureMessagesTest, OtherBodies)
{
    const QByteArray broken = brokenPictureBytes();
    // The nested picture fails first and logs its own reason, then the event logs its whole
    // argument list. The order of the two expected lines matters.
    message_test::expectBodyCases<RoomPictureChangedEvent>({
        {"a broken picture: the serializer's line, then the list", Body().bytes(broken), true,
         [](const RoomPictureChangedEvent& m) { EXPECT_TRUE(m.roomPicture().isNull()); },
         {QStringLiteral("\"Cannot read QByteArray by index 2\""),
          wrongArgs(QStringLiteral("ArgList[ByteArray(17)[8, 7, 0 .. 105, 109, 103]]"))}},
        {"no item", Body(), true, nullptr, {wrongArgs(QStringLiteral("ArgList[]"))}},
    });
    // The content of the properties item is not checked here: two arbitrary bytes pass without a
    // log line. The item itself must still be there.
    message_test::expectBodyCases<SetRoomPictureRequest>({
        {"any bytes as properties", Body().int32(6).int64(7).bytes("img").bytes("\x01\x02"), false,
         [](const SetRoomPictureRequest& m) {
             EXPECT_EQ(m.roomId(), 7);
             EXPECT_EQ(m.roomPictureData(), QByteArray("img"));
         },
         {}},
        {"no properties item", Body().int32(6).int64(7).bytes("img"), true,
         [](const SetRoomPictureRequest& m) {
             // Room 7 and the image were read before the gap was found, but neither is kept.
             EXPECT_EQ(m.roomId(), -1);
             EXPECT_TRUE(m.roomPictureData().isEmpty());
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:6, Int64:7, ByteArray(3)[105, 109, 103]]"))}},
    });
    // The time must be an int64. The value 5 sent as an int32 is rejected, not widened.
    message_test::expectBodyCases<RoomPictureRequest>({
        {"an extra item", Body().int32(3).int64(7).int64(5).boolean(true), false,
         [](const RoomPictureRequest& m) {
             EXPECT_EQ(m.roomId(), 7);
             EXPECT_EQ(m.roomPictureLastModifiedUtcMillis(), 5);
         },
         {}},
        {"a time of the wrong type", Body().int32(3).int64(7).int32(5), true,
         [](const RoomPictureRequest& m) { EXPECT_EQ(m.roomId(), -1); },
         {wrongArgs(QStringLiteral("ArgList[Int32:3, Int64:7, Int32:5]"))}},
    });
    // The request id must be an int32, so an int64 in its place rejects even a request that has no
    // other items.
    message_test::expectBodyCases<RoomPicturesChecksumRequest>({
        {"no request id", Body().int64(1), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int64:1]"))}},
    });
    message_test::expectBodyCases<RoomPicturesChecksumResponse>({
        {"no checksum", Body().int32(2), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:2]"))}},
    });
    // An unreadable error item does not reject the response. It logs a line and error() then
    // reports no error, so the log is the only trace of the damage.
    message_test::expectBodyCases<SetRoomPictureResponse>({
        {"an error item of arbitrary bytes", Body().int32(8).bytes("\x05"), false,
         [](const SetRoomPictureResponse& m) { EXPECT_FALSE(m.error().hasError()); },
         {QStringLiteral("Invalid serializedResponseError")}},
    });
}

TEST(RoomPictureMessagesTest, Status)
{
    struct Case
    {
        // The raw number as it stands in the body, a signed byte, hence the -128 case.
        qint8 number;
        RoomPictureResponse::Status status;
        const char* name;
        // True for numbers outside 0 to 2, which must log one line as they are converted.
        bool isLogged;
    };
    // The cases 3 and -128 lie on either side of the valid range and both fall back to
    // StatusNotModified.
    for (const Case& c : {Case{0, RoomPictureResponse::StatusNotFound, "StatusNotFound", false},
                          Case{1, RoomPictureResponse::StatusNotModified, "StatusNotModified", false},
                          Case{2, RoomPictureResponse::CreatedOrUpdated, "CreatedOrUpdated", false},
                          Case{3, RoomPictureResponse::StatusNotModified, "StatusNotModified", true},
                          Case{-128, RoomPictureResponse::StatusNotModified, "StatusNotModified", true}}) {
        LogCapture log;
        EXPECT_EQ(RoomPictureResponse::castToStatus(c.number), c.status);
        // Given the status that was already converted, so it adds no log line of its own. For
        // number 3 the one expected line comes from castToStatus.
        EXPECT_EQ(RoomPictureResponse::displayName(c.status), QLatin1String(c.name));
        EXPECT_EQ(log.messages(), c.isLogged ? QStringList{QStringLiteral("Unexpected statusValue: %1").arg(c.number)}
                                             : QStringList());
    }
    LogCapture log;
    // An enum value forced in by a cast is not mapped to a named status: the text is the bare
    // number 9. The log says "status" here, not "statusValue" as in the conversion from a number.
    EXPECT_EQ(RoomPictureResponse::displayName(static_cast<RoomPictureResponse::Status>(9)), QStringLiteral("9"));
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Unexpected status: 9")});
}

TEST(RoomPictureMessagesTest, Texts)
{
    // Taken from the picture itself, so these cases pin the text around the picture and not the
    // picture's own format.
    const QString picture = sampleRoomPicture().toString();
    // The checksum prints in full as hex, 20 bytes as 40 digits, while 2 MiB of image data prints
    // only as its size, 2 * 1024 * 1024 = 2097152. A default-constructed RoomPictureResponse
    // prints Null and still lists its fields; the other default messages here print Null alone.
    message_test::expectTexts({
        {RoomPicturesChecksumRequest(1).toString(), "RoomPicturesChecksumRequest[requestId()=1]"},
        {RoomPicturesChecksumRequest().toString(), "RoomPicturesChecksumRequest[Null]"},
        {RoomPicturesChecksumResponse(2, QByteArray(20, '\x3C')).toString(),
         "RoomPicturesChecksumResponse[m_requestId=2, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_roomPicturesChecksum=3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c]"},
        {RoomPictureRequest(3, 7, 1700000000000).toString(),
         "RoomPictureRequest[requestId()=3, roomId()=7, roomPictureLastModifiedUtcMillis()=1700000000000]"},
        {RoomPictureRequest().toString(), "RoomPictureRequest[Null]"},
        {RoomPictureResponse(4, RoomPictureResponse::CreatedOrUpdated, 7, sampleRoomPicture()).toString(),
         "RoomPictureResponse[m_requestId=4, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_status=CreatedOrUpdated, m_roomId=7, m_roomPicture="
             + picture + "]"},
        {RoomPictureResponse().toString(),
         "RoomPictureResponse[Null, m_status=StatusNotModified, m_roomId=-1, m_roomPicture=" + RoomPicture().toString() + "]"},
        {RoomPictureChangedEvent(sampleRoomPicture()).toString(), "RoomPictureChangedEvent[m_roomPicture=" + picture + "]"},
        {RoomPictureChangedEvent().toString(), "RoomPictureChangedEvent[Null]"},
        {SetRoomPictureRequest(6, 7, QByteArray(2 * 1024 * 1024, '\xFF')).toString(),
         "SetRoomPictureRequest[requestId()=6, roomId()=7, roomPictureData().size()=2097152, "
         "roomPictureProperties()=" + RoomPictureProperties().toString() + "]"},
        {SetRoomPictureResponse(8, ResponseError()).toString(),
         "SetRoomPictureResponse[m_requestId=8, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
    });
}
