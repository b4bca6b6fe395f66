/*
 * Checks the messages that create, update, delete and annotate text messages, along with their
 * responses and events. Samples first go through a full round trip; hand-built argument lists then
 * pin what is written and how damaged or unusual lists are read. Reading has two outcomes to keep
 * apart: an unknown enumeration value falls back to a default in a usable message, while a missing
 * or wrongly typed item makes the whole message null. The last tests cover the error responses
 * built from a request's type and id, and the debug texts. The tests share only constants and a
 * sample builder, so their order does not matter.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::AnyRequest;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// Builds the message from fixed values, so two calls give equal results. EventBodies relies on
// this: it serializes one call's result and compares what it reads with another's. A value taken
// from a clock or counter would break that comparison.
TextMessage sampleTextMessage()
{
    TextMessageProperties properties;
    // High differs from Normal, the priority that unknown values fall back to, so the sample does
    // not carry merely the fallback.
    properties.setPriority(TextMessagePriority::High);
    return TextMessage(5, 2, 3, 0, TextMessageType::Issue, TextMarkupType::TextMarkdown, QStringLiteral("hello"),
                       properties, 1000, 2000);
}

// Having static storage, this and kMeeting can be used inside the check lambdas without being
// captured.
const QByteArray kProperties = TextMessageProperties().toByteArray();
// Serializes to 16 bytes, two 64-bit numbers one after the other, which is the only length that
// the meeting cases below accept.
const DateTimeDuration kMeeting(1700000000000, 3600000);

}  // namespace

TEST(TextMessageChangeTest, SamplesRoundTrip)
{
    const TextMessage message = sampleTextMessage();
    // Responses that carry a message id appear twice, once built from an id and once from an
    // error, because each constructor fills a different part. The created event is also sent with
    // a null message, which must survive as such. The thumbs-up reaction lies outside the basic
    // plane and takes two UTF-16 units in a QString, so it also tests text that is longer than one
    // unit.
    message_test::expectRoundTrips(
        CreateTextMessageRequest(1, 3, 4, TextMessageType::Meeting, TextMarkupType::TextHtml, QStringLiteral("hi"),
                                 message.properties().toByteArray()),
        CreateTextMessageResponse(2, 77), CreateTextMessageResponse(3, ResponseError(QStringLiteral("denied"))),
        TextMessageCreatedEvent(message), TextMessageCreatedEvent(TextMessage()), DeleteTextMessageRequest(4, 5),
        DeleteTextMessageResponse(5, ResponseError()), TextMessageDeletedEvent(5),
        UpdateTextMessageRequest(6, 5, TextMessageType::Issue, TextMarkupType::TextLatex, QStringLiteral("x^2"),
                                 kProperties),
        UpdateTextMessageResponse(7, 5), UpdateTextMessageResponse(8, ResponseError(QStringLiteral("gone"))),
        TextMessageChangedEvent(message), SetIssueAssigneesRequest(9, 5, FlatSet<qint64>{7, 2}),
        SetIssueAssigneesResponse(10, ResponseError()),
        SetTextMessageUserReactionRequest(11, 5, QStringLiteral("\U0001F44D")),
        SetTextMessageUserReactionResponse(12, ResponseError()),
        SetTextMessageTypeRequest(13, 5, TextMessageType::Meeting), SetTextMessageTypeResponse(14, ResponseError()),
        SetTextMessagePriorityRequest(15, 5, TextMessagePriority::Blocker),
        SetTextMessagePriorityResponse(16, ResponseError()), SetIssueTypeRequest(17, 5, IssueType::MergeRequest),
        SetIssueTypeResponse(18, ResponseError()), SetIssueStatusRequest(19, 5, IssueStatus::Declined),
        SetIssueStatusResponse(20, ResponseError()), SetMeetingDateTimeDurationRequest(21, 5, kMeeting),
        SetMeetingDateTimeDurationResponse(22, ResponseError(QStringLiteral("x"))));
}

// The wire forms of the enumerations: the message type as Int16, the others as Int8.
TEST(TextMessageChangeTest, WrittenBodies)
{
    // Meeting is written as 512 and Issue as 256, values that would not fit in an Int8. The
    // assignees 5, 3, 5 come back out as 3, 5, since the set drops the duplicate and sorts. A
    // changed event writes a second, empty byte array after the message, and a null message is
    // itself empty bytes. The duration (1, 2) shows the byte order: each number takes eight bytes,
    // lowest byte first.
    message_test::expectWrittenBodies({
        {CreateTextMessageRequest(1, 3, 4, TextMessageType::Meeting, TextMarkupType::TextCode, QStringLiteral("t"),
                                  "p")
             .toArgs(),
         Body().int32(1).int64(3).int64(4).int16(512).int8(4).string(QStringLiteral("t")).bytes("p")},
        {SetTextMessageTypeRequest(2, 5, TextMessageType::Issue).toArgs(), Body().int32(2).int64(5).int16(256)},
        {SetIssueTypeRequest(2, 5, IssueType::Bug).toArgs(), Body().int32(2).int64(5).int8(3)},
        {SetIssueAssigneesRequest::fromArgs(Body().int32(2).int64(5).int64List({5, 3, 5})).toArgs(),
         Body().int32(2).int64(5).int64List({3, 5})},
        {TextMessageChangedEvent(TextMessage()).toArgs(), Body().bytes(QByteArray()).bytes(QByteArray())},
        {SetMeetingDateTimeDurationRequest(2, 5, DateTimeDuration(1, 2)).toArgs(),
         Body().int32(2).int64(5).bytes(test_support::hex("01 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00"))},
    });
}

TEST(TextMessageChangeTest, CreateAndUpdateRequestBodies)
{
    // Request id 1, room 3 and parent 0, the three items that open every create body here. A
    // lambda rather than a shared object gives each case a new Body, so items appended for one
    // case cannot reach the next.
    const auto createHead = [] { return Body().int32(1).int64(3).int64(0); };
    // Seven items are required and later ones are ignored. With all seven present and correctly
    // typed, unknown values such as type 5 are reported and replaced, and the request stays
    // usable. Six items, or an Int8 where the type's Int16 belongs, make it null.
    message_test::expectBodyCases<CreateTextMessageRequest>({
        {"an eighth item is ignored",
         createHead().int16(256).int8(3).string(QStringLiteral("t")).bytes(kProperties).int32(9), false,
         [](const CreateTextMessageRequest& m) {
             EXPECT_EQ(m.requestId(), 1);
             EXPECT_EQ(m.roomId(), 3);
             EXPECT_EQ(m.textMessageType(), TextMessageType::Issue);
             EXPECT_EQ(m.textMarkupType(), TextMarkupType::TextMarkdown);
             EXPECT_EQ(m.text(), QStringLiteral("t"));
             EXPECT_EQ(m.properties(), kProperties);
         },
         {}},
        {"type 5 and markup 9 read as their fallbacks",
         createHead().int16(5).int8(9).string(QString()).bytes(QByteArray()), false,
         [](const CreateTextMessageRequest& m) {
             EXPECT_EQ(m.textMessageType(), TextMessageType::Regular);
             EXPECT_EQ(m.textMarkupType(), TextMarkupType::TextPlain);
         },
         {QStringLiteral("Unexpected value: 5"), QStringLiteral("Unexpected value: 9")}},
        {"six items", createHead().int16(0).int8(1).string(QStringLiteral("t")), true,
         [](const CreateTextMessageRequest& m) {
             // The list did hold room 3, but a null request shows 0: items read before the failure
             // are not kept.
             EXPECT_EQ(m.roomId(), 0);
             EXPECT_EQ(m.textMarkupType(), TextMarkupType::TextPlain);
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:3, Int64:0, Int16:0, Int8:1, String[t]]"))}},
        {"a type as Int8", createHead().int8(0).int8(1).string(QString()).bytes(QByteArray()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:3, Int64:0, Int8:0, Int8:1, String[], ByteArray(0)[]]"))}},
    });
    // An update names the message by id and has no room or parent, so six items are enough. The
    // properties stay raw bytes at this level: "p" is returned as given and nothing is reported.
    message_test::expectBodyCases<UpdateTextMessageRequest>({
        {"six items", Body().int32(2).int64(5).int16(512).int8(2).string(QStringLiteral("t")).bytes("p"), false,
         [](const UpdateTextMessageRequest& m) {
             EXPECT_EQ(m.textMessageId(), 5);
             EXPECT_EQ(m.textMessageType(), TextMessageType::Meeting);
             EXPECT_EQ(m.textMarkupType(), TextMarkupType::TextHtml);
             EXPECT_EQ(m.properties(), QByteArray("p"));
         },
         {}},
        {"no properties", Body().int32(2).int64(5).int16(0).int8(1).string(QString()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:2, Int64:5, Int16:0, Int8:1, String[]]"))}},
    });
    // The value 5 would fit either width, but an Int32 is not widened to the Int64 that the id
    // needs.
    message_test::expectBodyCases<DeleteTextMessageRequest>({
        {"an id of the wrong item type", Body().int32(2).int32(5), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:2, Int32:5]"))}},
    });
    message_test::expectBodyCases<TextMessageDeletedEvent>({
        {"an extra item is ignored", Body().int64(5).int64(6), false,
         [](const TextMessageDeletedEvent& m) { EXPECT_EQ(m.textMessageId(), 5); }, {}},
        {"no id", ArgList(), true, nullptr, {wrongArgs(QStringLiteral("ArgList[]"))}},
    });
}

TEST(TextMessageChangeTest, EventBodies)
{
    // The message's own serialized form, which the events carry as a single byte-array item. The
    // cases below pass it whole, or cut it short.
    const QByteArray form = TextMessageSerializer::toByteArray(sampleTextMessage());
    // Only the first item counts when reading, though writing produces two, so the second may be
    // absent or of another type. Empty bytes stand for a null message and leave the event valid.
    // The byte 01 is not an argument list, so it makes the event null and gives two reports: one
    // from parsing the bytes and one for the event's list as a whole.
    message_test::expectBodyCases<TextMessageChangedEvent>({
        {"one item: the empty second one is never read", Body().bytes(form), false,
         [](const TextMessageChangedEvent& m) { EXPECT_EQ(m.textMessage(), sampleTextMessage()); }, {}},
        {"the second item of any type", Body().bytes(form).int32(1), false, nullptr, {}},
        {"an empty form: a null message in an event that is not null", Body().bytes(QByteArray()), false,
         [](const TextMessageChangedEvent& m) { EXPECT_TRUE(m.textMessage().isNull()); }, {}},
        {"bytes that are no text-message form", Body().bytes("\x01").bytes(QByteArray()), true, nullptr,
         {QStringLiteral("\"Cannot create ArgList from QByteArray\""),
          wrongArgs(QStringLiteral("ArgList[ByteArray(1)[1], ByteArray(0)[]]"))}},
        {"no item", ArgList(), true, nullptr, {wrongArgs(QStringLiteral("ArgList[]"))}},
    });
    // Cutting nine bytes leaves something that still opens as an argument list but lacks the
    // qint64 at index 9. The failure is therefore reported by that read, not as a list that cannot
    // be created. The second expected text is computed from the same cut bytes, so it follows the
    // sample if its values change.
    message_test::expectBodyCases<TextMessageCreatedEvent>({
        {"a form cut short", Body().bytes(form.left(form.size() - 9)), true,
         [](const TextMessageCreatedEvent& m) { EXPECT_TRUE(m.textMessage().isNull()); },
         {QStringLiteral("\"Cannot read qint64 by index 9\""),
          wrongArgs(ArgList(Body().bytes(form.left(form.size() - 9))).toString())}},
    });
}

TEST(TextMessageChangeTest, ResponseBodies)
{
    // The order is request id, error bytes, message id. Empty error bytes mean no error, but the
    // item must still be there to keep the id in third place. Without the third item the response
    // is null and its id is -1.
    message_test::expectBodyCases<CreateTextMessageResponse>({
        {"an id", Body().int32(1).bytes(QByteArray()).int64(77), false,
         [](const CreateTextMessageResponse& m) {
             EXPECT_EQ(m.createdTextMessageId(), 77);
             EXPECT_FALSE(m.error().hasError());
         },
         {}},
        {"a malformed error item reads as success", Body().int32(1).bytes("\x01").int64(77), false,
         [](const CreateTextMessageResponse& m) {
             EXPECT_EQ(m.createdTextMessageId(), 77);
             EXPECT_FALSE(m.error().hasError());
         },
         {QStringLiteral("Invalid serializedResponseError")}},
        {"two items: the null response has id -1", Body().int32(1).bytes(QByteArray()), true,
         [](const CreateTextMessageResponse& m) { EXPECT_EQ(m.createdTextMessageId(), -1); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, ByteArray(0)[]]"))}},
    });
    message_test::expectBodyCases<UpdateTextMessageResponse>({
        {"an id of the wrong item type", Body().int32(1).bytes(QByteArray()).int32(5), true,
         [](const UpdateTextMessageResponse& m) { EXPECT_EQ(m.updatedTextMessageId(), -1); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, ByteArray(0)[], Int32:5]"))}},
    });
    // A response without a message id still needs two items, so the request id alone gives a null
    // response.
    message_test::expectBodyCases<SetIssueStatusResponse>({
        {"no error item", Body().int32(1), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:1]"))}},
    });
}

TEST(TextMessageChangeTest, SetterRequestBodies)
{
    // Status 6 is outside the known values: the request keeps message id 5 and takes Backlog. With
    // the status item missing, the request is null and even the id that was present reads -1.
    message_test::expectBodyCases<SetIssueStatusRequest>({
        {"status 6 reads as Backlog", Body().int32(1).int64(5).int8(6), false,
         [](const SetIssueStatusRequest& m) {
             EXPECT_EQ(m.textMessageId(), 5);
             EXPECT_EQ(m.issueStatus(), IssueStatus::Backlog);
         },
         {QStringLiteral("Unexpected value: 6")}},
        {"no status: the null request has id -1", Body().int32(1).int64(5), true,
         [](const SetIssueStatusRequest& m) { EXPECT_EQ(m.textMessageId(), -1); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5]"))}},
    });
    // Both cases end with Normal, for different reasons. The 9 is an unknown value replaced inside
    // a valid request; the Int16 is a wrong item type, and Normal is then just the default of a
    // null request. The null flag and the reported text tell them apart.
    message_test::expectBodyCases<SetTextMessagePriorityRequest>({
        {"priority 9 reads as Normal", Body().int32(1).int64(5).int8(9), false,
         [](const SetTextMessagePriorityRequest& m) { EXPECT_EQ(m.textMessagePriority(), TextMessagePriority::Normal); },
         {QStringLiteral("Unexpected value: 9")}},
        {"a priority as Int16", Body().int32(1).int64(5).int16(0), true,
         [](const SetTextMessagePriorityRequest& m) { EXPECT_EQ(m.textMessagePriority(), TextMessagePriority::Normal); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5, Int16:0]"))}},
    });
    // Task is what a null request returns, so the issue type means something only after the null
    // flag has been checked.
    message_test::expectBodyCases<SetIssueTypeRequest>({
        {"no value", Body().int32(1).int64(5), true,
         [](const SetIssueTypeRequest& m) { EXPECT_EQ(m.issueType(), IssueType::Task); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5]"))}},
    });
    // The message type is the one enumeration sent as Int16, so the Int8 that suits the other
    // setters is refused here.
    message_test::expectBodyCases<SetTextMessageTypeRequest>({
        {"a type as Int8", Body().int32(1).int64(5).int8(1), true,
         [](const SetTextMessageTypeRequest& m) { EXPECT_EQ(m.textMessageType(), TextMessageType::Regular); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5, Int8:1]"))}},
    });
    // A null request of this type has message id 0, unlike the status, reaction and other setters
    // checked for -1, so code must not use -1 as a general test for null.
    message_test::expectBodyCases<SetIssueAssigneesRequest>({
        {"5, 3, 5 holds 3 and 5", Body().int32(1).int64(5).int64List({5, 3, 5}), false,
         [](const SetIssueAssigneesRequest& m) {
             // Comparing as lists also checks the order, which a comparison of sets would not
             // show: 5, 3, 5 must give 3 and then 5.
             EXPECT_EQ(m.issueAssigneesUserIds().toList(), (QList<qint64>{3, 5}));
         },
         {}},
        {"no list: the null request has id 0", Body().int32(1).int64(5), true,
         [](const SetIssueAssigneesRequest& m) { EXPECT_EQ(m.textMessageId(), 0); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5]"))}},
    });
    // A wrongly typed reaction is reported by the reader of the item alone, with index 2 counted
    // from zero. The text about the whole argument list, which the other setters give, is not
    // expected here.
    message_test::expectBodyCases<SetTextMessageUserReactionRequest>({
        {"a reaction", Body().int32(1).int64(5).string(QStringLiteral("\u2764")), false,
         [](const SetTextMessageUserReactionRequest& m) {
             EXPECT_EQ(m.reactionUnicodeText(), QStringLiteral("\u2764"));
         },
         {}},
        {"a reaction of the wrong item type: the reader's text alone", Body().int32(1).int64(5).int32(1), true,
         [](const SetTextMessageUserReactionRequest& m) { EXPECT_EQ(m.textMessageId(), -1); },
         {QStringLiteral("\"Cannot read QString by index 2\"")}},
    });
    // Puts request id 1 and message id 5 before the given bytes, so the meeting cases differ only
    // in their last item.
    const auto meeting = [](const QByteArray& bytes) { return Body().int32(1).int64(5).bytes(bytes); };
    // Here a null duration makes the whole request null, whereas a null message leaves a changed
    // event valid. Empty bytes are reported once, for the whole list; 8 bytes are first reported
    // for their length as well. In the printed list, a longer byte array shows just its first and
    // last three bytes.
    message_test::expectBodyCases<SetMeetingDateTimeDurationRequest>({
        {"16 bytes", meeting(kMeeting.toByteArray()), false,
         [](const SetMeetingDateTimeDurationRequest& m) { EXPECT_EQ(m.meetingDateTimeDuration(), kMeeting); }, {}},
        {"empty bytes: no date", meeting(QByteArray()), true,
         [](const SetMeetingDateTimeDurationRequest& m) { EXPECT_TRUE(m.meetingDateTimeDuration().isNull()); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5, ByteArray(0)[]]"))}},
        {"8 bytes", meeting(QByteArray(8, '\0')), true, nullptr,
         {QStringLiteral("Wrong serializedForm.length() 8"),
          wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5, ByteArray(8)[0, 0, 0 .. 0, 0, 0]]"))}},
    });
}

// Which error forms write the error, and the id -1 of the two that carry an id.
TEST(TextMessageChangeTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    const QByteArray errorBytes = error.toByteArray();
    // Pairs the type of a failed request with the full body that its error response must write.
    struct Case
    {
        NetworkMessageType request;
        ArgList body;
    };
    // The id 17 must return as the first item of every body, since it ties the response to its
    // request. Create and update add -1 as a third item because their responses cannot be read
    // with only two.
    const Case cases[] = {
        {NetworkMessageType::CreateTextMessageRequest, Body().int32(17).bytes(errorBytes).int64(-1)},
        {NetworkMessageType::UpdateTextMessageRequest, Body().int32(17).bytes(errorBytes).int64(-1)},
        {NetworkMessageType::DeleteTextMessageRequest, Body().int32(17).bytes(errorBytes)},
        {NetworkMessageType::SetIssueAssigneesRequest, Body().int32(17).bytes(errorBytes)},
        {NetworkMessageType::SetTextMessageUserReactionRequest, Body().int32(17).bytes(errorBytes)},
        {NetworkMessageType::SetTextMessageTypeRequest, Body().int32(17).bytes(errorBytes)},
        {NetworkMessageType::SetTextMessagePriorityRequest, Body().int32(17).bytes(errorBytes)},
        {NetworkMessageType::SetIssueTypeRequest, Body().int32(17).bytes(errorBytes)},
        {NetworkMessageType::SetIssueStatusRequest, Body().int32(17).bytes(errorBytes)},
        {NetworkMessageType::SetMeetingDateTimeDurationRequest, Body().int32(17).bytes(errorBytes)},
    };
    for (const Case& c : cases) {
        // Adds the request's name to any failure in this pass of the loop, as the checks below do
        // not show which case is running.
        SCOPED_TRACE(c.request.name().toStdString());
        // AnyRequest is given just a type and an id, so the choice of response class can depend on
        // nothing else about the request.
        const QSharedPointer<Response> response = NetworkMessage::createErrorResponse(AnyRequest(c.request, 17), error);
        // Must stop the test on a null pointer, because the next lines dereference it; an EXPECT
        // would carry on.
        ASSERT_FALSE(response.isNull());
        EXPECT_FALSE(response->isNull());
        // Fixes a numbering rule: a response type is its request type plus one. A new value placed
        // between the two would break it.
        EXPECT_EQ(response->type().value(), c.request.value() + 1);
        EXPECT_EQ(response->error(), error);
        // Compares the complete written content, so an extra or missing item fails even when the
        // error itself is right.
        EXPECT_EQ(response->toArgs().data(), c.body.data());
    }
}

TEST(TextMessageChangeTest, Texts)
{
    const TextMessage message = sampleTextMessage();
    // Properties are printed only by length, so five bytes show as 5, while the message text is
    // printed in full. Assignees given as 7, 2 print in ascending order. An error built from a
    // text alone has code 1, and an empty one has code 0. Some classes print Null when
    // default-built; others print their default fields, so a text without Null does not prove that
    // a message is valid.
    message_test::expectTexts({
        {CreateTextMessageRequest(1, 3, 4, TextMessageType::Issue, TextMarkupType::TextMarkdown, QStringLiteral("hi there"),
                                  QByteArray(5, 'x'))
             .toString(),
         "CreateTextMessageRequest[requestId()=1, m_roomId=3, m_parentTextMessageId=4, m_textMessageType.name()=Issue, "
         "m_textMarkupType.name()=TextMarkdown, m_text=hi there, m_properties.length()=5]"},
        {CreateTextMessageRequest().toString(), "CreateTextMessageRequest[Null]"},
        {CreateTextMessageResponse(2, 77).toString(),
         "CreateTextMessageResponse[m_requestId=2, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_createdTextMessageId=77]"},
        {CreateTextMessageResponse(2, ResponseError(QStringLiteral("denied"))).toString(),
         "CreateTextMessageResponse[m_requestId=2, m_error=ResponseError[m_errorCode=1, m_errorText=denied], "
         "m_createdTextMessageId=-1]"},
        {TextMessageCreatedEvent(message).toString(), "TextMessageCreatedEvent[m_textMessage=" + message.toString() + "]"},
        {TextMessageCreatedEvent().toString(), "TextMessageCreatedEvent[Null]"},
        {DeleteTextMessageRequest(3, 5).toString(), "DeleteTextMessageRequest[m_textMessageId=5]"},
        {DeleteTextMessageResponse(4, ResponseError()).toString(),
         "DeleteTextMessageResponse[m_requestId=4, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
        {TextMessageDeletedEvent(5).toString(), "TextMessageDeletedEvent[m_textMessageId=5]"},
        {UpdateTextMessageRequest(6, 5, TextMessageType::Meeting, TextMarkupType::TextCode, QStringLiteral("int x;"),
                                  QByteArray(3, 'p'))
             .toString(),
         "UpdateTextMessageRequest[requestId()=6, m_textMessageId=5, m_textMessageType.name()=Meeting, "
         "m_textMarkupType.name()=TextCode, m_text=int x;, m_properties.size()=3]"},
        {UpdateTextMessageResponse(7, 5).toString(),
         "UpdateTextMessageResponse[m_requestId=7, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_updatedTextMessageId=5]"},
        {TextMessageChangedEvent(message).toString(), "TextMessageChangedEvent[m_textMessage=" + message.toString() + "]"},
        {SetIssueAssigneesRequest(8, 5, FlatSet<qint64>{7, 2}).toString(),
         "SetIssueAssigneesRequest[requestId()=8, m_textMessageId=5, m_issueAssigneesUserIds={2,7}]"},
        {SetIssueAssigneesRequest().toString(), "SetIssueAssigneesRequest[Null]"},
        {SetTextMessageUserReactionRequest(9, 5, QStringLiteral("\u2764")).toString(),
         QStringLiteral("SetTextMessageUserReactionRequest[m_requestId=9, m_textMessageId=5, m_reactionUnicodeText=\u2764]")},
        {SetTextMessageTypeRequest(10, 5, TextMessageType::Issue).toString(),
         "SetTextMessageTypeRequest[requestId()=10, m_textMessageId=5, m_textMessageType.name()=Issue]"},
        {SetTextMessagePriorityRequest(11, 5, TextMessagePriority::Trivial).toString(),
         "SetTextMessagePriorityRequest[requestId()=11, m_textMessageId=5, m_textMessagePriority.name()=Trivial]"},
        {SetIssueTypeRequest(12, 5, IssueType::Epic).toString(),
         "SetIssueTypeRequest[requestId()=12, m_textMessageId=5, m_issueType.name()=Epic]"},
        {SetIssueStatusRequest(13, 5, IssueStatus::InProgress).toString(),
         "SetIssueStatusRequest[requestId()=13, m_textMessageId=5, m_issueStatus.name()=InProgress]"},
        // These setters print no null flag.
        {SetIssueStatusRequest().toString(),
         "SetIssueStatusRequest[requestId()=0, m_textMessageId=-1, m_issueStatus.name()=Backlog]"},
        {SetMeetingDateTimeDurationRequest(14, 5, kMeeting).toString(),
         "SetMeetingDateTimeDurationRequest[requestId()=14, m_textMessageId=5, m_meetingDateTimeDuration.toDebugString()="
             + kMeeting.toDebugString() + "]"},
        {SetMeetingDateTimeDurationResponse(15, ResponseError()).toString(),
         "SetMeetingDateTimeDurationResponse[m_requestId=15, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
    });
}
