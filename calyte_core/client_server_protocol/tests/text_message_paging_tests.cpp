/*
 * Pins how the room paging and read-timestamp messages look as argument lists, and which lists the
 * readers accept. Messages are built by constructor, written with toArgs and compared, or
 * hand-built Body lists are read and the fields checked. The tables go to shared message_test
 * helpers; a body case row holds a name, the list, whether the message read must be null, an
 * optional check of its fields, and the log lines expected. Reading goes by position, so most
 * cases change the length or one item's type. The last tests cover error responses and the text
 * forms.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::AnyRequest;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// Only the id varies, so two samples in a set differ in nothing else.
TextMessage textMessage(qint64 id)
{
    return TextMessage(id, 2, 3, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("t"),
                       TextMessageProperties(), 1000, 2000);
}

// Texts prints the size of this set as 1, so an attachment added here changes the expected text
// there.
const AttachmentSet kAttachments({Attachment(11, 4, 3, AttachmentState::Initial, QStringLiteral("a.txt"), 10,
                                             QByteArray(20, '\x01'), AttachmentProperties(), 1000, 2000)});

}  // namespace

TEST(TextMessagePagingTest, SamplesRoundTrip)
{
    // Both requests use parent 0 because the parent is not written: a request with parent 17 would
    // come back with 0 and differ from the original. The response does carry its parent, so 17
    // survives there. The timestamps request is sampled with one time per id, including a repeated
    // id, and with no times at all.
    message_test::expectRoundTrips(
        TextMessagesInRoomRequest(1, 3, 0, 100, 50, MessageFetchDirection::Next),
        TextMessagesInRoomRequest(2, 3, 0, 100, 50, MessageFetchDirection::Previous),
        TextMessagesInRoomResponse(3, 3, 17, TextMessageSet({textMessage(5), textMessage(4)}), kAttachments,
                                   {{4, 0}, {5, 2}}),
        SetTextMessagesReadTimestampsRequest(4, {5, 4, 5}, {1000, 900, 1100}),
        SetTextMessagesReadTimestampsRequest(5, {5}, {}),
        SetTextMessagesReadTimestampsResponse(6, ResponseError(QStringLiteral("x"))));
}

TEST(TextMessagePagingTest, WrittenBodies)
{
    // Next is written as true. The comment counts are a list inside a byte array: the number of
    // pairs, then id and count in ascending id order, so {5, 2}, {4, 0} becomes 2, 4, 0, 5, 2.
    // Empty sets still take up an item each, as empty bytes, which keeps the later items at their
    // positions.
    message_test::expectWrittenBodies({
        // The parent is not carried.
        {TextMessagesInRoomRequest(1, 3, 17, 100, 50, MessageFetchDirection::Next).toArgs(),
         Body().int32(1).int64(3).int64(100).int32(50).boolean(true)},
        {TextMessagesInRoomResponse(2, 3, 17, TextMessageSet(), AttachmentSet(), {{5, 2}, {4, 0}}).toArgs(),
         Body().int32(2).int64(3).int64(17).bytes(QByteArray()).bytes(QByteArray()).bytes(
             ArgList(Body().int32(2).int64(4).int32(0).int64(5).int32(2)).data())},
        // The time list is always written.
        {SetTextMessagesReadTimestampsRequest(3, {5, 5}, {}).toArgs(),
         Body().int32(3).int64List({5, 5}).int64List({})},
    });
}

TEST(TextMessagePagingTest, TextMessagesInRoomRequestBodies)
{
    // Builds the field check for one direction. The direction is captured by value because the
    // returned lambda is called after this one has ended. The parent is expected to be 0 in each
    // case that uses it.
    const auto page = [](MessageFetchDirection direction) {
        return [direction](const TextMessagesInRoomRequest& m) {
            EXPECT_EQ(m.roomId(), 3);
            EXPECT_EQ(m.parentTextMessageId(), 0);
            EXPECT_EQ(m.boundaryTextMessageId(), 100);
            EXPECT_EQ(m.maxTextMessagesLimit(), 50);
            EXPECT_EQ(m.direction(), direction);
        };
    };
    // Items after the fifth do no harm, but one inserted earlier shifts the rest: with 17 in third
    // place it is taken as the boundary, and the limit's place then holds Int64:100 instead of an
    // Int32, so the message is refused.
    message_test::expectBodyCases<TextMessagesInRoomRequest>({
        {"five items", Body().int32(1).int64(3).int64(100).int32(50).boolean(false), false,
         page(MessageFetchDirection::Previous), {}},
        {"a sixth item is ignored", Body().int32(1).int64(3).int64(100).int32(50).boolean(true).int64(17), false,
         page(MessageFetchDirection::Next), {}},
        {"a parent between room and boundary", Body().int32(1).int64(3).int64(17).int64(100).int32(50).boolean(true),
         true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:3, Int64:17, Int64:100, Int32:50, Bool:true]"))}},
    });
    // A parent written is read back as the main thread, all else unchanged.
    const TextMessagesInRoomRequest read = TextMessagesInRoomRequest::fromArgs(
        TextMessagesInRoomRequest(1, 3, 17, 100, 50, MessageFetchDirection::Next).toArgs());
    page(MessageFetchDirection::Next)(read);
    // The shared check does not look at the request id.
    EXPECT_EQ(read.requestId(), 1);
}

TEST(TextMessagePagingTest, CommentCountBodies)
{
    // Puts the given list in the comment count position of an otherwise readable response, so the
    // outcome depends on that list alone.
    const auto counts = [](const ArgList& form) {
        return Body().int32(1).int64(3).int64(0).bytes(QByteArray()).bytes(QByteArray()).bytes(form.data());
    };
    // A bad count list is logged as the whole outer message, not as the inner list, so the
    // expected line is made from the same body.
    const auto refused = [&counts](const char* what, const ArgList& form) {
        return message_test::BodyCase<TextMessagesInRoomResponse>{
            what, counts(form), true, nullptr, {wrongArgs(ArgList(counts(form)).toString())}};
    };
    const auto expect = [](const QMap<qint64, int>& expected) {
        return [expected](const TextMessagesInRoomResponse& m) { EXPECT_EQ(m.commentCountByMessageId(), expected); };
    };
    // The first inner item n says how many pairs follow, and reading stops after them: with n = 0
    // the items behind it are not looked at. With n = 2 and one pair the list runs out, and a
    // negative n is refused rather than taken as empty.
    message_test::expectBodyCases<TextMessagesInRoomResponse>({
        {"two entries", counts(Body().int32(2).int64(5).int32(2).int64(4).int32(0)), false, expect({{4, 0}, {5, 2}}),
         {}},
        {"0 followed by other items", counts(Body().int32(0).int64(5).string(QString())), false, expect({}), {}},
        {"a repeated id keeps the later count", counts(Body().int32(2).int64(5).int32(2).int64(5).int32(3)), false,
         expect({{5, 3}}), {}},
        refused("n = 2 with one pair", Body().int32(2).int64(5).int32(2)),
        refused("n = -1", Body().int32(-1)),
        refused("a count as Int64", Body().int32(1).int64(5).int64(2)),
        refused("no n", ArgList()),
    });
    // These cases fix the order of the checks. All six items must be present with the right types
    // before a set is decoded, so the last case logs only the argument line although its message
    // bytes are bad too. When decoding does fail, the decoder's line comes first and the argument
    // line second.
    message_test::expectBodyCases<TextMessagesInRoomResponse>({
        {"comment bytes that are no list", Body().int32(1).int64(3).int64(0).bytes(QByteArray()).bytes(QByteArray()).bytes("\x01"),
         true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:3, Int64:0, ByteArray(0)[], ByteArray(0)[], ByteArray(1)[1]]"))}},
        {"a message set that does not decode",
         Body().int32(1).int64(3).int64(0).bytes("\x01").bytes(QByteArray()).bytes(ArgList(Body().int32(0)).data()), true,
         nullptr,
         {QStringLiteral("\"Cannot create ArgList from QByteArray\""),
          wrongArgs(ArgList(Body().int32(1).int64(3).int64(0).bytes("\x01").bytes(QByteArray()).bytes(
                                ArgList(Body().int32(0)).data()))
                        .toString())}},
        {"no comment counts: refused before any decoding",
         Body().int32(1).int64(3).int64(0).bytes("\x01").bytes(QByteArray()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:3, Int64:0, ByteArray(1)[1], ByteArray(0)[]]"))}},
    });
}

TEST(TextMessagePagingTest, ReadTimestampsBodies)
{
    const auto times = [](const QList<qint64>& ids, const QList<qint64>& readTimestamps) {
        return [ids, readTimestamps](const SetTextMessagesReadTimestampsRequest& m) {
            EXPECT_EQ(m.textMessageIds(), ids);
            EXPECT_EQ(m.readTimestamps(), readTimestamps);
        };
    };
    // The time list may be missing, empty or exactly as long as the id list. Three ids with two
    // times give a null message whose lists are both empty, so no partial pairing gets through.
    // That case logs the size line instead of the argument line.
    message_test::expectBodyCases<SetTextMessagesReadTimestampsRequest>({
        {"three ids, no times: order and repeats kept", Body().int32(1).int64List({5, 3, 5}), false,
         times({5, 3, 5}, {}), {}},
        {"an empty time list", Body().int32(1).int64List({5, 3, 5}).int64List({}), false, times({5, 3, 5}, {}), {}},
        {"a time per id", Body().int32(1).int64List({5, 3}).int64List({20, 10}).int32(0), false,
         times({5, 3}, {20, 10}), {}},
        {"three ids, two times", Body().int32(1).int64List({5, 3, 5}).int64List({20, 10}), true, times({}, {}),
         {QStringLiteral("Wrong readTimestamps size")}},
        {"times that are no Int64List", Body().int32(1).int64List({5}).int32(20), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64List(1)[5], Int32:20]"))}},
        {"no ids", Body().int32(1), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:1]"))}},
    });
    // An unreadable error item does not make the response null. It is logged and the response then
    // reports no error, so a caller cannot tell it from a success by the message alone.
    message_test::expectBodyCases<SetTextMessagesReadTimestampsResponse>({
        {"a malformed error item reads as no error", Body().int32(1).bytes("\x01").int32(5), false,
         [](const SetTextMessagesReadTimestampsResponse& m) { EXPECT_FALSE(m.error().hasError()); },
         {QStringLiteral("Invalid serializedResponseError")}},
    });
}

TEST(TextMessagePagingTest, ErrorResponse)
{
    const ResponseError error(QStringLiteral("refused"));
    // The response type is chosen from the request type, and the request id 17 is carried over so
    // that the answer can be matched to its request.
    const QSharedPointer<Response> response = NetworkMessage::createErrorResponse(
        AnyRequest(NetworkMessageType::SetTextMessagesReadTimestampsRequest, 17), error);
    // Stops the test here on null, since the next lines dereference the pointer.
    ASSERT_FALSE(response.isNull());
    EXPECT_EQ(response->type(), NetworkMessageType::SetTextMessagesReadTimestampsResponse);
    EXPECT_EQ(response->toArgs().data(), ArgList(Body().int32(17).bytes(error.toByteArray())).data());
    // There is no error response for a paging request: the result is a null pointer, which callers
    // have to test for.
    EXPECT_TRUE(NetworkMessage::createErrorResponse(AnyRequest(NetworkMessageType::TextMessagesInRoomRequest, 17), error)
                    .isNull());
}

TEST(TextMessagePagingTest, Texts)
{
    // The text shows the parent although it is not sent, so a request with parent 17 prints 17 at
    // the sender and 0 once read back. Sets, lists and the count map are printed by size only, and
    // a default-constructed request prints as Null.
    message_test::expectTexts({
        {TextMessagesInRoomRequest(1, 3, 17, 100, 50, MessageFetchDirection::Next).toString(),
         "TextMessagesInRoomRequest[requestId()=1, m_roomId=3, m_parentTextMessageId=17, m_boundaryTextMessageId=100, "
         "m_maxTextMessagesLimit=50, m_direction=Next]"},
        {TextMessagesInRoomRequest(1, 3, 0, 100, 50, MessageFetchDirection::Previous).toString(),
         "TextMessagesInRoomRequest[requestId()=1, m_roomId=3, m_parentTextMessageId=0, m_boundaryTextMessageId=100, "
         "m_maxTextMessagesLimit=50, m_direction=Previous]"},
        {TextMessagesInRoomRequest().toString(), "TextMessagesInRoomRequest[Null]"},
        {TextMessagesInRoomResponse(2, 3, 17, TextMessageSet(textMessage(4)), kAttachments, {{4, 0}, {5, 2}}).toString(),
         "TextMessagesInRoomResponse[m_requestId=2, m_error=ResponseError[m_errorCode=0, m_errorText=], m_roomId=3, "
         "m_parentMessageId=17, m_textMessages.size()=1, m_attachments.size()=1, m_commentCountByMessageId.size()=2]"},
        {SetTextMessagesReadTimestampsRequest(3, {5, 3, 5}, {}).toString(),
         "SetTextMessagesReadTimestampsRequest[requestId()=3, m_textMessageIds.size()=3, m_readTimestamps.size()=0]"},
        {SetTextMessagesReadTimestampsResponse(4, ResponseError()).toString(),
         "SetTextMessagesReadTimestampsResponse[m_requestId=4, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
    });
}
