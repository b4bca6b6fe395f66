/*
 * Pins the wire form of the messages that move attachment data in chunks, report progress and ask
 * for file information. Most checks feed a hand-built item list to one message type and compare
 * the fields read and the lines logged. The append response gets a test of its own because it
 * reports its outcome as an enumeration next to an unused error slot. The enumeration's numbers,
 * the lack of error responses and the text forms follow.
 */
#include "EnumerationChecks.h"
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

TEST(AttachmentTransferTest, SamplesRoundTrip)
{
    // The data with a leading zero byte needs its explicit length of 3: built from the literal
    // alone, the QByteArray would end at that zero and be empty.
    message_test::expectRoundTrips(
        AppendAttachmentChunkRequest(1, 7, 4096, QByteArray(300, '\x5A')),
        AppendAttachmentChunkResponse(2, 7, AppendAttachmentChunkError::WrongChunkOffsetError),
        AttachmentUploadProgressEvent(7, 4096), AttachmentChunkRequest(3, 7, 0, 65536),
        AttachmentChunkResponse(4, ResponseError(), 7, 0, QByteArray("\x00\x01\x02", 3)),
        AttachmentChunkResponse(5, ResponseError(QStringLiteral("Cannot read attachment chunk")), 7, 0, QByteArray()),
        AttachmentChecksumCalculationProgressBroadcast(7, 1024), AttachmentFileInfoRequest(6, 7),
        AttachmentFileInfoResponse(7, 7, true, 4096));
}

// The outcome travels as an Int8 after an empty ByteArray that stands where the error item would,
// and that ByteArray is never decoded.
TEST(AttachmentTransferTest, AppendAttachmentChunkResponseBodies)
{
    // Two accessors must not be mixed up here: `error()` is the outcome enumeration, while
    // `responseError()` is the general error of a response and stays unset even when the outcome
    // is a failure.
    const AppendAttachmentChunkResponse tooLong(2, 7, AppendAttachmentChunkError::ChunkDataTooLongError);
    // ChunkDataTooLongError has the number 4, so it is written as Int8 4 in the last place, after
    // the attachment id.
    EXPECT_EQ(tooLong.toArgs().data(), ArgList(Body().int32(2).bytes(QByteArray()).int64(7).int8(4)).data());
    EXPECT_FALSE(tooLong.responseError().hasError());

    // Shared by the cases whose outcome is absent or 0, so their bodies must all use request id 2
    // and attachment id 7.
    const auto noError = [](const AppendAttachmentChunkResponse& m) {
        EXPECT_EQ(m.requestId(), 2);
        EXPECT_EQ(m.attachmentId(), 7);
        EXPECT_EQ(m.error(), AppendAttachmentChunkError::NoError);
        EXPECT_FALSE(m.responseError().hasError());
    };
    // The outcome item may be left out and then means NoError, but if it is there it must be an
    // Int8: an Int32 holding the known number 4 refuses the whole body. An Int8 with an unknown
    // number, such as 9, keeps the message readable and logs one line. The ByteArray slot must be
    // present with the right type, whatever bytes it holds.
    message_test::expectBodyCases<AppendAttachmentChunkResponse>({
        {"three items: no outcome", Body().int32(2).bytes(QByteArray()).int64(7), false, noError, {}},
        {"an error text where the error item would stand",
         Body().int32(2).bytes(ResponseError(QStringLiteral("x")).toByteArray()).int64(7).int8(0), false, noError, {}},
        {"bytes that are no list there", Body().int32(2).bytes("\x01").int64(7), false, noError, {}},
        {"outcome 9", Body().int32(2).bytes(QByteArray()).int64(7).int8(9), false,
         [](const AppendAttachmentChunkResponse& m) { EXPECT_EQ(m.error(), AppendAttachmentChunkError::UnknownError); },
         {QStringLiteral("Unexpected value: 9")}},
        {"outcome 3", Body().int32(2).bytes(QByteArray()).int64(7).int8(3), false,
         [](const AppendAttachmentChunkResponse& m) {
             EXPECT_EQ(m.error(), AppendAttachmentChunkError::WrongChunkOffsetError);
         },
         {}},
        {"no ByteArray", Body().int32(2).int64(7).int8(0), true,
         [](const AppendAttachmentChunkResponse& m) {
             // The body does hold attachment id 7, but a refused body leaves the fields at their
             // defaults.
             EXPECT_EQ(m.attachmentId(), 0);
             // NoError is also the default, so this value alone does not tell a refused body from
             // a chunk that was written.
             EXPECT_EQ(m.error(), AppendAttachmentChunkError::NoError);
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:2, Int64:7, Int8:0]"))}},
        {"a String for the ByteArray", Body().int32(2).string(QString()).int64(7), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:2, String[], Int64:7]"))}},
        {"an Int32 outcome", Body().int32(2).bytes(QByteArray()).int64(7).int32(4), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:2, ByteArray(0)[], Int64:7, Int32:4]"))}},
    });
}

// Bodies are logged item by item with their types, and bytes appear as signed numbers: 0xAB is
// 171, printed as 171 - 256 = -85, and 0xCD is printed as -51.
TEST(AttachmentTransferTest, Bodies)
{
    // Each call builds a fresh Body, so an item that one case appends cannot turn up in another.
    const auto head = [] { return Body().int32(3).int64(7).int64(100); };
    // The length is optional. Left out, it becomes 1024000; given as an Int32, it is taken as it
    // is, even when negative, so range checks are up to the code that uses it. Given as an Int64,
    // it refuses the body, and the length then reads 0, not the default.
    message_test::expectBodyCases<AttachmentChunkRequest>({
        {"no length: the default", head(), false,
         [](const AttachmentChunkRequest& m) {
             EXPECT_EQ(m.dataChunkOffset(), 100);
             EXPECT_EQ(m.dataChunkLength(), 1024000);
         },
         {}},
        {"a negative length is kept", head().int32(-5), false,
         [](const AttachmentChunkRequest& m) { EXPECT_EQ(m.dataChunkLength(), -5); }, {}},
        {"an Int64 length", head().int64(5), true,
         [](const AttachmentChunkRequest& m) { EXPECT_EQ(m.dataChunkLength(), 0); },
         {wrongArgs(QStringLiteral("ArgList[Int32:3, Int64:7, Int64:100, Int64:5]"))}},
    });

    // This response has no error item on the wire, although its text form prints an error. The
    // attachment id follows the request id directly.
    EXPECT_EQ(AttachmentFileInfoResponse(7, 7, true, 4096).toArgs().data(),
              ArgList(Body().int32(7).int64(7).boolean(true).int64(4096)).data());
    // Adding the empty error item that other responses carry shifts the later items by one place,
    // and the body is refused.
    message_test::expectBodyCases<AttachmentFileInfoResponse>({
        {"an error item before the id", Body().int32(7).bytes(QByteArray()).int64(7).boolean(true).int64(4096), true,
         nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:7, ByteArray(0)[], Int64:7, Bool:true, Int64:4096]"))}},
    });

    // An event carries no request id, so the first Int64 is the attachment id. With the second
    // item absent, that id is not kept either.
    message_test::expectBodyCases<AttachmentUploadProgressEvent>({
        {"no byte count", Body().int64(7), true,
         [](const AttachmentUploadProgressEvent& m) {
             EXPECT_EQ(m.attachmentId(), 0);
             EXPECT_EQ(m.numberOfBytesDone(), 0);
         },
         {wrongArgs(QStringLiteral("ArgList[Int64:7]"))}},
    });
    // An Int32 is not widened to the expected Int64, even for a value that would fit.
    message_test::expectBodyCases<AttachmentChecksumCalculationProgressBroadcast>({
        {"an Int32 byte count", Body().int64(7).int32(1), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int64:7, Int32:1]"))}},
    });
    // Chunk data is no secret: a bad body shows it like any other item.
    message_test::expectBodyCases<AppendAttachmentChunkRequest>({
        {"no offset", Body().int32(1).int64(7).bytes("\xAB\xCD"), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:7, ByteArray(2)[-85, -51]]"))}},
    });
    // An empty error item is fine here, but the data item must be present even when there is no
    // data to send.
    message_test::expectBodyCases<AttachmentChunkResponse>({
        {"no data", Body().int32(4).bytes(QByteArray()).int64(7).int64(0), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:4, ByteArray(0)[], Int64:7, Int64:0]"))}},
    });
}

// A table row holds the number read, the resulting value, its name and whether a line is logged.
// Both 6 and 7 give UnknownError, but only 7 is logged, since 6 is a known number.
TEST(AttachmentTransferTest, AppendAttachmentChunkError)
{
    // An unknown number reads as UnknownError, never as a chunk written in full.
    test_support::checkEnumerationFromInt<AppendAttachmentChunkError>(
        {
            {0, 0, "NoError", false},
            {1, 1, "AttachmentNotFoundByAttachmentIdError", false},
            {2, 2, "WrongAttachmentStateError", false},
            {3, 3, "WrongChunkOffsetError", false},
            {4, 4, "ChunkDataTooLongError", false},
            {5, 5, "FileWriteError", false},
            {6, 6, "UnknownError", false},
            {7, 6, "UnknownError", true},
            {-1, 6, "UnknownError", true},
        },
        QStringLiteral("Unexpected value: %1"));
    // Asking for the name of an unlisted number has a log text of its own, with `m_value` in place
    // of `value`.
    test_support::checkEnumerationNameOutsideTable<AppendAttachmentChunkError>(9, QStringLiteral("Unexpected m_value: 9"));
    // The list is compared in full, so a newly added outcome needs an entry here as well as in the
    // table above.
    EXPECT_EQ(test_support::enumerationValues<AppendAttachmentChunkError>(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    // A default-constructed response starts at NoError, whereas an unknown number read from a body
    // falls back to UnknownError.
    EXPECT_EQ(AppendAttachmentChunkResponse().error(), AppendAttachmentChunkError::NoError);
}

// A refused chunk request of either direction gets a ServerErrorEvent, never a response.
TEST(AttachmentTransferTest, NoErrorResponses)
{
    for (const auto type : {NetworkMessageType::AppendAttachmentChunkRequest, NetworkMessageType::AttachmentChunkRequest,
                            NetworkMessageType::AttachmentFileInfoRequest}) {
        // Names the request type in a failure message, which would otherwise not tell the loop's
        // passes apart.
        SCOPED_TRACE(NetworkMessageType(type).name().toStdString());
        EXPECT_TRUE(message_test::errorResponseTo(type, 17, ResponseError(QStringLiteral("refused"))).isNull());
    }
}

TEST(AttachmentTransferTest, Texts)
{
    const QString noError = QStringLiteral("m_error=ResponseError[m_errorCode=0, m_errorText=]");
    // The append response prints both of its errors: the general one, which stays at code 0, and
    // the outcome by name. In its null form it still prints its own fields after Null. Chunk data
    // appears by size, so a chunk of 300 bytes adds only `300` to the text.
    message_test::expectTexts({
        {AppendAttachmentChunkRequest(1, 7, 4096, QByteArray(300, '\x5A')).toString(),
         "AppendAttachmentChunkRequest[requestId()=1, m_attachmentId=7, m_chunkOffset=4096, m_chunkData.size()=300]"},
        {AppendAttachmentChunkResponse(2, 7, AppendAttachmentChunkError::FileWriteError).toString(),
         "AppendAttachmentChunkResponse[m_requestId=2, " + noError + ", m_attachmentId=7, m_error.name()=FileWriteError]"},
        {AppendAttachmentChunkResponse().toString(),
         "AppendAttachmentChunkResponse[Null, m_attachmentId=0, m_error.name()=NoError]"},
        {AttachmentUploadProgressEvent(7, 4096).toString(),
         "AttachmentUploadProgressEvent[m_attachmentId=7, m_numberOfBytesDone=4096]"},
        {AttachmentChunkRequest(3, 7, 100, 65536).toString(),
         "AttachmentChunkRequest[requestId()=3, m_attachmentId=7, m_dataChunkOffset=100, m_dataChunkLength=65536]"},
        {AttachmentChunkResponse(4, ResponseError(QStringLiteral("Cannot read attachment chunk")), 7, 100, QByteArray())
             .toString(),
         "AttachmentChunkResponse[m_requestId=4, m_error=ResponseError[m_errorCode=1, m_errorText=Cannot read attachment "
         "chunk], m_attachmentId=7, m_offset=100, m_data.size()=0]"},
        {AttachmentChecksumCalculationProgressBroadcast(7, 1024).toString(),
         "AttachmentChecksumCalculationProgressBroadcast[m_attachmentId=7, m_numberOfBytesDone=1024]"},
        {AttachmentFileInfoRequest(6, 7).toString(), "AttachmentFileInfoRequest[requestId()=6, m_attachmentId=7]"},
        {AttachmentFileInfoResponse(7, 7, false, 0).toString(),
         "AttachmentFileInfoResponse[m_requestId=7, " + noError
             + ", m_attachmentId=7, m_isFileExistOnServer=false, m_uploadedPartSize=0]"},
    });
}
