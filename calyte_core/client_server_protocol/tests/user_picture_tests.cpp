/*
 * Checks the messages that carry user pictures, thumbnails and the checksums over them.
 * pictureForm() encodes a picture so that it can be placed in a hand-written body, and small
 * lambdas build the start of a body that the cases then finish or spoil. Some deviations are
 * tolerated, such as an unknown status or surplus thumbnails, while a missing required item or an
 * unreadable picture makes the message null. Each table therefore states the outcome together with
 * the log lines. The last tests cover refusals and texts.
 */
#include "MessageRoundTrip.h"
#include "UserPictureSerializer.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// The last argument, 2000, is the modification time that the tests look for. The length is passed
// explicitly, so the data is exactly four bytes.
const UserPicture kPicture(7, QByteArray("\x89PNG", 4), UserPictureProperties(), 1000, 2000);
// What the server announces for a removed picture.
const UserPicture kRemovedPicture(7, QByteArray(), UserPictureProperties(), 0, 0);
// Text of an error that reports success, shared by the expected response texts below.
const QString kNoError = QStringLiteral("m_error=ResponseError[m_errorCode=0, m_errorText=]");

// Needed where a test writes the picture item itself; the messages take a picture object instead.
QByteArray pictureForm(const UserPicture& picture)
{
    return client_server_protocol_impl::UserPictureSerializer::toByteArray(picture);
}

}  // namespace

TEST(UserPictureTest, SamplesRoundTrip)
{
    // The two checksums have different bytes, so an exchange of the two would show. The thumbnails
    // include an empty one, for user 9, and a response with none.
    message_test::expectRoundTrips(
        UserPicturesChecksumRequest(1), UserPicturesChecksumResponse(2, QByteArray(20, '\x11'), QByteArray(20, '\x22')),
        UserPictureRequest(3, 7, 2000), UserPictureResponse(4, UserPictureResponse::CreatedOrUpdated, 7, kPicture),
        UserPictureResponse(5, UserPictureResponse::StatusNotFound, 7, UserPicture()),
        UserPictureChangedEvent(kPicture), UserPictureChangedEvent(kRemovedPicture),
        SetUserPictureRequest(6, 7, QByteArray("\xff\xd8", 2), UserPictureProperties()),
        SetUserPictureResponse(7, ResponseError(QStringLiteral("No user"))),
        UserThumbnailsRequest(8, FlatSet<qint64>{9, 4}),
        UserThumbnailsResponse(9, {{4, QByteArray("\xff", 1)}, {9, QByteArray()}}), UserThumbnailsResponse(10, {}));
}

TEST(UserPictureTest, UserPictureResponseBodies)
{
    // Gives request id, status and user id. The picture item is left out so that a case can add a
    // good one, a bad one or none.
    const auto head = [](qint8 status) { return Body().int32(4).int8(status).int64(7); };
    // An unknown status falls back to StatusNotModified and is logged, but the items after it are
    // still read: user 7 and the picture with its time 2000.
    const auto notModified = [](const UserPictureResponse& m) {
        EXPECT_EQ(m.status(), UserPictureResponse::StatusNotModified);
        EXPECT_EQ(m.userId(), 7);
        EXPECT_EQ(m.userPicture().lastModifiedUtcMillis(), 2000);
    };
    // The single byte does not open as a list, so the picture reader fails and takes the whole
    // message with it. The user id is then -1, although the body had 7.
    const ArgList badPicture = head(2).bytes(QByteArray("\x01", 1));
    // A null response also has the status StatusNotModified, the same value that an unknown status
    // gives, so the status alone does not tell the two apart. In the last case only the bad body
    // is logged and not the status 3, because the missing picture item already makes the body
    // fail.
    message_test::expectBodyCases<UserPictureResponse>({
        {"not found, empty picture item", head(0).bytes(QByteArray()), false,
         [](const UserPictureResponse& m) {
             EXPECT_EQ(m.status(), UserPictureResponse::StatusNotFound);
             EXPECT_TRUE(m.userPicture().isNull());
         },
         {}},
        {"status 3", head(3).bytes(pictureForm(kPicture)), false, notModified,
         {QStringLiteral("Unexpected statusValue: 3")}},
        {"status -1", head(-1).bytes(pictureForm(kPicture)), false, notModified,
         {QStringLiteral("Unexpected statusValue: -1")}},
        {"a picture form that does not read", badPicture, true,
         [](const UserPictureResponse& m) { EXPECT_EQ(m.userId(), -1); },
         {QStringLiteral("\"Cannot create ArgList from QByteArray\""), wrongArgs(badPicture.toString())}},
        {"no picture item, status 3", head(3), true,
         [](const UserPictureResponse& m) { EXPECT_EQ(m.status(), UserPictureResponse::StatusNotModified); },
         {wrongArgs(QStringLiteral("ArgList[Int32:4, Int8:3, Int64:7]"))}},
    });
    // A null picture is written as an empty item and not left out, since a body without that item
    // would be refused on reading.
    EXPECT_EQ(UserPictureResponse(4, UserPictureResponse::StatusNotFound, 7, UserPicture()).toArgs().data(),
              ArgList(head(0).bytes(QByteArray())).data());
}

TEST(UserPictureTest, StatusConversions)
{
    // The capture has to exist before the conversions run. The known values log nothing, so just
    // two lines are expected, in call order.
    test_support::LogCapture log;
    EXPECT_EQ(UserPictureResponse::castToStatus(2), UserPictureResponse::CreatedOrUpdated);
    // The lowest qint8 value must take the fallback and be logged with its sign.
    EXPECT_EQ(UserPictureResponse::castToStatus(qint8(-128)), UserPictureResponse::StatusNotModified);
    EXPECT_EQ(UserPictureResponse::displayName(UserPictureResponse::StatusNotFound), QStringLiteral("StatusNotFound"));
    // Without a name to return, displayName() gives the number as text and logs it.
    EXPECT_EQ(UserPictureResponse::displayName(static_cast<UserPictureResponse::Status>(5)), QStringLiteral("5"));
    EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("Unexpected statusValue: -128"),
                                           QStringLiteral("Unexpected status: 5")}));
}

TEST(UserPictureTest, OtherBodies)
{
    // The second checksum may be missing and is then empty, without a log line. The first one is
    // required.
    message_test::expectBodyCases<UserPicturesChecksumResponse>({
        {"without the checksum over all users", Body().int32(2).bytes(QByteArray(20, '\x11')), false,
         [](const UserPicturesChecksumResponse& m) {
             EXPECT_EQ(m.byMutualRoomsUserPicturesChecksum(), QByteArray(20, '\x11'));
             EXPECT_TRUE(m.allUserPicturesChecksum().isEmpty());
         },
         {}},
        {"the request id alone", Body().int32(2), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:2]"))}},
    });
    // The ids 5, 3, 5 are read as {3, 5}, and writing the message again gives the sorted list, so
    // the bytes differ from those that came in.
    message_test::expectBodyCases<UserThumbnailsRequest>({
        {"5, 3, 5", Body().int32(8).int64List({5, 3, 5}), false,
         [](const UserThumbnailsRequest& m) {
             EXPECT_EQ(m.userIds().toList(), (QList<qint64>{3, 5}));
             EXPECT_EQ(m.toArgs().data(), ArgList(Body().int32(8).int64List({3, 5})).data());
         },
         {}},
    });
    // The properties item has to be present, but its content does not decide whether the request
    // reads: "junk" gives a valid message with no log line. Leaving the item out gives a null one.
    message_test::expectBodyCases<SetUserPictureRequest>({
        {"any bytes as properties", Body().int32(6).int64(7).bytes("\xff\xd8").bytes("junk"), false,
         [](const SetUserPictureRequest& m) { EXPECT_EQ(m.userPictureData(), QByteArray("\xff\xd8")); }, {}},
        {"no properties item", Body().int32(6).int64(7).bytes(QByteArray()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:6, Int64:7, ByteArray(0)[]]"))}},
    });
    // A removal is a valid picture that names its user and has no image data. Code handling the
    // event must look at the image data, because isNull() is false here.
    message_test::expectBodyCases<UserPictureChangedEvent>({
        {"a removed picture", Body().bytes(pictureForm(kRemovedPicture)), false,
         [](const UserPictureChangedEvent& m) {
             EXPECT_FALSE(m.userPicture().isNull());
             EXPECT_EQ(m.userPicture().userId(), 7);
             EXPECT_TRUE(m.userPicture().imageData().isEmpty());
         },
         {}},
        {"a picture form cut short", Body().bytes(ArgList(Body().int64(7)).data()), true, nullptr,
         {QStringLiteral("\"Cannot read QByteArray by index 1\""),
          wrongArgs(ArgList(Body().bytes(ArgList(Body().int64(7)).data())).toString())}},
    });
}

// Int32 count, then count pairs of Int64 user id and ByteArray thumbnail.
TEST(UserPictureTest, ThumbnailsBodies)
{
    // Two pairs are written whatever the count says, so the count can be made to disagree with the
    // body.
    const auto pairs = [](qint32 count) {
        return Body().int32(7).int32(count).int64(4).bytes(QByteArray("\x01", 1)).int64(9).bytes(QByteArray());
    };
    // Kept in a variable because it serves both as the body and as the source of the expected log
    // text.
    const ArgList threePairs = pairs(3);
    // The count rules the reading. With 1, only user 4 is read and the second pair is ignored;
    // with -1, nothing is read and the message is still valid. With 3, or with 2147483647 and no
    // pairs, the items run out and the message is null.
    message_test::expectBodyCases<UserThumbnailsResponse>({
        {"two pairs", pairs(2), false,
         [](const UserThumbnailsResponse& m) {
             EXPECT_EQ(m.userThumbnails(), (QMap<qint64, QByteArray>{{4, QByteArray("\x01", 1)}, {9, QByteArray()}}));
         },
         {}},
        {"count 1 ignores the pair after it", pairs(1), false,
         [](const UserThumbnailsResponse& m) { EXPECT_EQ(m.userThumbnails().keys(), QList<qint64>{4}); }, {}},
        {"count 3 with two pairs", threePairs, true, nullptr, {wrongArgs(threePairs.toString())}},
        {"count -1", pairs(-1), false, [](const UserThumbnailsResponse& m) { EXPECT_TRUE(m.userThumbnails().isEmpty()); },
         {}},
        {"a repeated user id keeps the later thumbnail",
         Body().int32(7).int32(2).int64(4).bytes("a").int64(4).bytes("b"), false,
         [](const UserThumbnailsResponse& m) {
             // The map holds one thumbnail for a user, so for user 4 "b" replaces "a" and one
             // entry remains from a count of 2.
             EXPECT_EQ(m.userThumbnails(), (QMap<qint64, QByteArray>{{4, QByteArray("b")}}));
         },
         {}},
        {"a huge count and no pairs", Body().int32(7).int32(0x7fffffff), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int32:2147483647]"))}},
        {"a String where a thumbnail goes", Body().int32(7).int32(1).int64(4).string(QStringLiteral("x")), true,
         nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:7, Int32:1, Int64:4, String[x]]"))}},
    });
    // User 9 is given first, but QMap iterates by key, so user 4 is written first and the bytes
    // match pairs(2).
    EXPECT_EQ(UserThumbnailsResponse(7, {{9, QByteArray()}, {4, QByteArray("\x01", 1)}}).toArgs().data(),
              ArgList(pairs(2)).data());
}

TEST(UserPictureTest, OnlySetUserPictureIsRefusedWithItsResponse)
{
    const ResponseError error(QStringLiteral("refused"));
    const QSharedPointer<Response> refusal =
        message_test::errorResponseTo(NetworkMessageType::SetUserPictureRequest, 17, error);
    // An ASSERT, because the pointer is dereferenced in the next lines.
    ASSERT_FALSE(refusal.isNull());
    EXPECT_EQ(refusal->type(), NetworkMessageType(NetworkMessageType::SetUserPictureResponse));
    // The refusal repeats the request id 17, so the sender can match it to its request, and holds
    // just the error after it.
    EXPECT_EQ(refusal->toArgs().data(), ArgList(Body().int32(17).bytes(error.toByteArray())).data());
    // The other three requests get a null pointer here: no response is made for their refusal.
    for (const auto type : {NetworkMessageType::UserPicturesChecksumRequest, NetworkMessageType::UserPictureRequest,
                            NetworkMessageType::UserThumbnailsRequest})
        EXPECT_TRUE(message_test::errorResponseTo(type, 17, error).isNull());
}

TEST(UserPictureTest, Texts)
{
    // Taken from the picture itself, so these checks cover how a message embeds the text and not
    // the text of the picture.
    const QString picture = kPicture.toString();
    // Image data is given by size and thumbnails by number, so 300 or 5000 bytes do not end up in
    // a log. Checksums are written in hex: the bytes 01 and ab show as 01ab, and an empty checksum
    // leaves nothing after its equals sign. A null response has "Null" in place of the request id
    // and error, followed by its default values.
    message_test::expectTexts({
        {UserPicturesChecksumRequest(1).toString(), "UserPicturesChecksumRequest[requestId()=1]"},
        {UserPicturesChecksumResponse(2, QByteArray("\x01\xab", 2), QByteArray()).toString(),
         "UserPicturesChecksumResponse[m_requestId=2, " + kNoError
             + ", m_byMutualRoomsUserPicturesChecksum=01ab, m_allUserPicturesChecksum=]"},
        {UserPictureRequest(3, 7, 2000).toString(),
         "UserPictureRequest[requestId()=3, m_userId=7, m_userPictureLastModifiedUtcMillis=2000]"},
        {UserPictureResponse(4, UserPictureResponse::CreatedOrUpdated, 7, kPicture).toString(),
         "UserPictureResponse[m_requestId=4, " + kNoError + ", displayName(m_status)=CreatedOrUpdated, m_userId=7, "
             + "m_userPicture=" + picture + "]"},
        {UserPictureResponse().toString(),
         "UserPictureResponse[Null, displayName(m_status)=StatusNotModified, m_userId=-1, m_userPicture="
             + UserPicture().toString() + "]"},
        {UserPictureChangedEvent(kPicture).toString(), "UserPictureChangedEvent[m_userPicture=" + picture + "]"},
        {SetUserPictureRequest(6, 7, QByteArray(300, 'x'), UserPictureProperties()).toString(),
         "SetUserPictureRequest[m_userId=7, m_userPictureData.size()=300, m_userPictureProperties="
             + UserPictureProperties().toString() + "]"},
        {SetUserPictureRequest().toString(), "SetUserPictureRequest[Null]"},
        {UserThumbnailsRequest(8, FlatSet<qint64>{9, 4}).toString(), "UserThumbnailsRequest[m_userIds.size()=2]"},
        {UserThumbnailsResponse(9, {{4, QByteArray(5000, 'x')}}).toString(),
         "UserThumbnailsResponse[m_requestId=9, " + kNoError + ", m_userThumbnails.count()=1]"},
    });
}
