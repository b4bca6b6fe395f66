/*
 * Pins down how messages about single attachments look as bytes, as decoded fields, as log lines
 * and as debug text. Messages built from fields are compared with hand-built bodies, and
 * hand-built bodies, some of them broken, are read back into messages. In a body case the flag
 * after the body is true when reading must give a null message; then come a check of the decoded
 * fields and the exact log lines expected. Refusals of requests by type are covered too, since
 * they share one simple body.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// Shared sample for the round trips, the nested record case and the text test. The two closing
// values differ by 1, so swapping them would give a different record.
const Attachment kAttachment(7, 11, 5, AttachmentState::Initial, QStringLiteral("report.pdf"), 2048, QByteArray(),
                             AttachmentProperties(), 1700000000000, 1700000000001);

// Gives the form in which a record travels inside a message: a single ByteArray item, not a run of
// items in the outer list.
QByteArray attachmentBytes(const Attachment& attachment)
{
    return AttachmentSerializer::toByteArray(attachment);
}

// An attachment form cut short after its file name.
QByteArray truncatedAttachmentBytes()
{
    // Five items fill indexes 0 to 4, so a reader that goes on to the file size asks for index 5.
    // That is where the "index 5" in the expected log line comes from; adding or dropping an item
    // here changes that number.
    ArgList args;
    args.appendInt64(7);
    args.appendInt64(11);
    args.appendInt64(5);
    args.appendInt8(1);
    args.appendString(QStringLiteral("report.pdf"));
    return args.data();
}

}  // namespace

TEST(AttachmentRecordTest, SamplesRoundTrip)
{
    // 40 hex digits give a 20-byte checksum.
    const QByteArray digest = QByteArray::fromHex("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // The request ids run from 1 to 13 so that each message with an id has its own; the events
    // carry none. A null Attachment is sampled in both a response and an event, because it must
    // survive the trip as null and not turn into an empty record.
    message_test::expectRoundTrips(
        AttachmentDeletedEvent(7), UpdateAttachmentStateRequest(1, 7, AttachmentState::ReadyForDownloadFromServerToClient),
        UpdateAttachmentStateResponse(2, ResponseError()),
        CreateAttachmentRequest(3, 5, -1, QStringLiteral("report.pdf"), 2048), CreateAttachmentResponse(4, kAttachment),
        CreateAttachmentResponse(5, Attachment()), AttachmentCreatedEvent(kAttachment),
        AttachmentCreatedEvent(Attachment()), AttachmentChangedEvent(kAttachment),
        RenameAttachmentRequest(6, 7, QStringLiteral("renamed.pdf")),
        RenameAttachmentResponse(7, ResponseError(QStringLiteral("Attachment filename cannot be empty"))),
        DeleteAttachmentRequest(8, 7), DeleteAttachmentResponse(9, ResponseError()),
        SetAttachmentFileChecksumRequest(10, 7, digest), SetAttachmentFileChecksumResponse(11, ResponseError()),
        MoveAttachmentToAnotherTextMessageRequest(12, 7, 12), MoveAttachmentToAnotherTextMessageResponse(13, ResponseError()));
}

TEST(AttachmentRecordTest, CreateAttachmentRequestBodyAndTextOrder)
{
    // The constructor takes the room id (5) before the text message id (-1). Both are 64-bit
    // integers, so swapping them would still compile; the differing values make such a swap
    // visible.
    const CreateAttachmentRequest request(7, 5, -1, QStringLiteral("a.txt"), 10);
    // Comparing the raw data checks the type of each item as well as its value and place.
    EXPECT_EQ(request.toArgs().data(),
              ArgList(Body().int32(7).int64(5).int64(-1).string(QStringLiteral("a.txt")).int64(10)).data());
    // The text names the text message before the room, the reverse of the body order, so neither
    // can be used to work out the other.
    EXPECT_EQ(request.toString(),
              QStringLiteral("CreateAttachmentRequest[requestId()=7, m_textMessageId=-1, m_roomId=5, m_fileName=a.txt, m_fileSize=10]"));
    EXPECT_EQ(CreateAttachmentRequest().toString(), QStringLiteral("CreateAttachmentRequest[Null]"));
    // The first body is the one written above, now read back field by field. Without its last item
    // the whole message is refused, and the log quotes the list as it was received.
    message_test::expectBodyCases<CreateAttachmentRequest>({
        {"the body order", Body().int32(7).int64(5).int64(-1).string(QStringLiteral("a.txt")).int64(10), false,
         [](const CreateAttachmentRequest& m) {
             EXPECT_EQ(m.roomId(), 5);
             EXPECT_EQ(m.textMessageId(), -1);
             EXPECT_EQ(m.fileName(), QStringLiteral("a.txt"));
             EXPECT_EQ(m.fileSize(), 10);
         },
         {}},
        {"no file size", Body().int32(7).int64(5).int64(-1).string(QStringLiteral("a.txt")), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:5, Int64:-1, String[a.txt]]"))}},
    });
}

// The attachment item has three outcomes: empty bytes are a valid null attachment, a full record
// is decoded, and a broken record makes the outer message null as well.
TEST(AttachmentRecordTest, AttachmentItems)
{
    const ResponseError error(QStringLiteral("x"));
    // The outer list is well formed here, with all three items of the right type; the fault lies
    // inside the nested record.
    const ArgList truncated = Body().int32(4).bytes(QByteArray()).bytes(truncatedAttachmentBytes());
    // The inner quotes are part of the logged text. This line comes first, from reading the
    // record, and the complaint about the outer arguments follows it.
    const QString serializerLine = QStringLiteral("\"Cannot read qint64 by index 5\"");
    // A missing error and a null attachment are each written as an empty ByteArray and not left
    // out. The reader depends on that: the last case below drops the attachment item and is
    // refused.
    EXPECT_EQ(CreateAttachmentResponse(4, Attachment()).toArgs().data(),
              ArgList(Body().int32(4).bytes(QByteArray()).bytes(QByteArray())).data());
    // A refused response reports request id 0, although the 4 in its body could be read, so its id
    // must not be used to match it to a request.
    message_test::expectBodyCases<CreateAttachmentResponse>({
        {"not created: a null attachment and no error", Body().int32(4).bytes(QByteArray()).bytes(QByteArray()), false,
         [](const CreateAttachmentResponse& m) {
             // Neither an attachment nor an error is a legal answer, so code that handles the
             // response has to test for null even when there is no error.
             EXPECT_TRUE(m.attachment().isNull());
             EXPECT_FALSE(m.error().hasError());
         },
         {}},
        {"an error and a null attachment", Body().int32(4).bytes(error.toByteArray()).bytes(QByteArray()), false,
         [&](const CreateAttachmentResponse& m) {
             EXPECT_EQ(m.error(), error);
             EXPECT_TRUE(m.attachment().isNull());
         },
         {}},
        {"a record", Body().int32(4).bytes(QByteArray()).bytes(attachmentBytes(kAttachment)), false,
         [](const CreateAttachmentResponse& m) { EXPECT_EQ(m.attachment(), kAttachment); }, {}},
        {"a record cut short", truncated, true, [](const CreateAttachmentResponse& m) { EXPECT_EQ(m.requestId(), 0); },
         {serializerLine, wrongArgs(truncated.toString())}},
        {"no attachment item", Body().int32(4).bytes(QByteArray()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:4, ByteArray(0)[]]"))}},
    });

    // The event has no request id and no error, so the record is item 0.
    EXPECT_EQ(AttachmentCreatedEvent(Attachment()).toArgs().data(), ArgList(Body().bytes(QByteArray())).data());
    message_test::expectBodyCases<AttachmentCreatedEvent>({
        {"a null attachment", Body().bytes(QByteArray()), false,
         [](const AttachmentCreatedEvent& m) { EXPECT_TRUE(m.attachment().isNull()); }, {}},
    });
    // Broken records are handled in events as in responses: the same inner log line, then the
    // outer one, and a null event.
    const ArgList truncatedEvent = Body().bytes(truncatedAttachmentBytes());
    message_test::expectBodyCases<AttachmentChangedEvent>({
        {"a record cut short", truncatedEvent, true, nullptr, {serializerLine, wrongArgs(truncatedEvent.toString())}},
    });
}

// An unknown number of the right type is tolerated and becomes Initial with a log line, while a
// state of the wrong type refuses the whole message.
TEST(AttachmentRecordTest, UpdateAttachmentStateBodies)
{
    const auto head = [] { return Body().int32(1).int64(7); };
    // Checking for id 7 shows that the rest of the message was kept and that Initial is not just
    // the value of a null message.
    const auto initial = [](const UpdateAttachmentStateRequest& m) {
        EXPECT_EQ(m.attachmentId(), 7);
        EXPECT_EQ(m.attachmentState(), AttachmentState::Initial);
    };
    // The value 15 is accepted as an Int8 and refused as an Int32, so the item type is part of the
    // protocol. The refused message also reports Initial, which is why the state alone cannot tell
    // a bad message from a good one.
    message_test::expectBodyCases<UpdateAttachmentStateRequest>({
        {"6 is no state", head().int8(6), false, initial, {QStringLiteral("Unexpected intValue: 6")}},
        {"-1 is no state", head().int8(-1), false, initial, {QStringLiteral("Unexpected intValue: -1")}},
        {"15", head().int8(15), false,
         [](const UpdateAttachmentStateRequest& m) {
             // Fixes 15 as the number sent for this state; renumbering it would break peers that
             // already use it.
             EXPECT_EQ(m.attachmentState(), AttachmentState::ReadyForDownloadFromServerToClient);
         },
         {}},
        {"an Int32 state", head().int32(15), true,
         [](const UpdateAttachmentStateRequest& m) { EXPECT_EQ(m.attachmentState(), AttachmentState::Initial); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:7, Int32:15]"))}},
    });
}

TEST(AttachmentRecordTest, OtherBodies)
{
    // The type of the checksum is checked but not its length: 2 bytes pass here, against 20 in the
    // round trip sample. Code that needs a full digest has to check the size itself.
    message_test::expectBodyCases<SetAttachmentFileChecksumRequest>({
        {"a checksum of any length", Body().int32(1).int64(7).bytes("\x01\x02"), false,
         [](const SetAttachmentFileChecksumRequest& m) { EXPECT_EQ(m.attachmentFileChecksum(), QByteArray("\x01\x02")); },
         {}},
        {"a checksum as text", Body().int32(1).int64(7).string(QStringLiteral("da39")), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:7, String[da39]]"))}},
    });
    message_test::expectBodyCases<RenameAttachmentRequest>({
        {"no name", Body().int32(1).int64(7), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:7]"))}},
    });
    // The body equals the one without a name above; here the missing item is the id of the target
    // text message.
    message_test::expectBodyCases<MoveAttachmentToAnotherTextMessageRequest>({
        {"no text message", Body().int32(1).int64(7), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:7]"))}},
    });
    // An Int32 is not widened to the Int64 id, even though 7 would fit.
    message_test::expectBodyCases<AttachmentDeletedEvent>({
        {"an Int32 id", Body().int32(7), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:7]"))}},
    });
}

// Refused state, rename, delete and checksum requests are answered with their own simple
// response; a refused create or move request gets a ServerErrorEvent instead.
TEST(AttachmentRecordTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    // One expected body serves the four answers: request id 17, then the error. They differ in
    // message type alone.
    const ArgList body = Body().int32(17).bytes(error.toByteArray());
    const std::pair<NetworkMessageType::Value, NetworkMessageType::Value> answered[] = {
        {NetworkMessageType::UpdateAttachmentStateRequest, NetworkMessageType::UpdateAttachmentStateResponse},
        {NetworkMessageType::RenameAttachmentRequest, NetworkMessageType::RenameAttachmentResponse},
        {NetworkMessageType::DeleteAttachmentRequest, NetworkMessageType::DeleteAttachmentResponse},
        {NetworkMessageType::SetAttachmentFileChecksumRequest, NetworkMessageType::SetAttachmentFileChecksumResponse},
    };
    for (const auto& [request, response] : answered) {
        SCOPED_TRACE(NetworkMessageType(request).name().toStdString());
        const QSharedPointer<Response> refusal = message_test::errorResponseTo(request, 17, error);
        // Must be an ASSERT, since the next lines dereference the pointer.
        ASSERT_FALSE(refusal.isNull());
        EXPECT_EQ(refusal->type(), NetworkMessageType(response));
        EXPECT_EQ(refusal->toArgs().data(), body.data());
    }
    // A null pointer means that the type has no refusal of its own, so the caller must be ready
    // for it.
    for (const auto type :
         {NetworkMessageType::CreateAttachmentRequest, NetworkMessageType::MoveAttachmentToAnotherTextMessageRequest}) {
        SCOPED_TRACE(NetworkMessageType(type).name().toStdString());
        EXPECT_TRUE(message_test::errorResponseTo(type, 17, error).isNull());
    }
}

TEST(AttachmentRecordTest, Texts)
{
    // Nested texts are taken from the attachment itself, so this test does not depend on how a
    // record prints.
    const QString attachment = kAttachment.toString();
    const QString noError = QStringLiteral("m_error=ResponseError[m_errorCode=0, m_errorText=]");
    // The forms are not uniform: some requests show "requestId()=", the rename, delete and move
    // requests show no id, and responses show "m_requestId=". Checksums print as hex. An error
    // made from text alone gets code 1, an empty one code 0. A null create response still prints
    // its attachment after "Null".
    message_test::expectTexts({
        {AttachmentDeletedEvent(7).toString(), "AttachmentDeletedEvent[m_attachmentId=7]"},
        {AttachmentDeletedEvent().toString(), "AttachmentDeletedEvent[Null]"},
        {UpdateAttachmentStateRequest(1, 7, AttachmentState::UploadFromClientToServerFailed).toString(),
         "UpdateAttachmentStateRequest[requestId()=1, m_attachmentId=7, "
         "m_attachmentState.name()=UploadFromClientToServerFailed]"},
        {UpdateAttachmentStateRequest().toString(), "UpdateAttachmentStateRequest[Null]"},
        {CreateAttachmentResponse(4, kAttachment).toString(),
         "CreateAttachmentResponse[m_requestId=4, " + noError + ", m_attachment=" + attachment + "]"},
        {CreateAttachmentResponse().toString(), "CreateAttachmentResponse[Null, m_attachment=" + Attachment().toString() + "]"},
        {AttachmentCreatedEvent(kAttachment).toString(), "AttachmentCreatedEvent[m_attachment=" + attachment + "]"},
        {AttachmentChangedEvent().toString(), "AttachmentChangedEvent[Null]"},
        {RenameAttachmentRequest(6, 7, QStringLiteral("b.txt")).toString(),
         "RenameAttachmentRequest[m_attachmentId=7, m_attachmentFileName=b.txt]"},
        {DeleteAttachmentRequest(8, 7).toString(), "DeleteAttachmentRequest[m_attachmentId=7]"},
        {DeleteAttachmentRequest().toString(), "DeleteAttachmentRequest[Null]"},
        {SetAttachmentFileChecksumRequest(10, 7, QByteArray::fromHex("da39a3ee")).toString(),
         "SetAttachmentFileChecksumRequest[requestId()=10, m_attachmentId=7, m_attachmentFileChecksum=da39a3ee]"},
        {MoveAttachmentToAnotherTextMessageRequest(12, 7, 12).toString(),
         "MoveAttachmentToAnotherTextMessageRequest[m_attachmentIdToBeMoved=7, m_textMessageIdToMoveInto=12]"},
        {MoveAttachmentToAnotherTextMessageResponse(13, ResponseError()).toString(),
         "MoveAttachmentToAnotherTextMessageResponse[m_requestId=13, " + noError + "]"},
        {DeleteAttachmentResponse(9, ResponseError(QStringLiteral("Attachment not found by attachmentId=7."))).toString(),
         "DeleteAttachmentResponse[m_requestId=9, m_error=ResponseError[m_errorCode=1, "
         "m_errorText=Attachment not found by attachmentId=7.]]"},
    });
}
