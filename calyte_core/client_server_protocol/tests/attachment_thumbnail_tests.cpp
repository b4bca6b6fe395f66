/*
 * Checks how the thumbnail fetch and set messages are written to item lists and read back. Samples
 * make a round trip first; hand-built bodies then pin the order and type of the items, what
 * happens when one is extra, absent or mistyped, and which line is logged. The last two tests
 * cover the answer to a refused request and the text form.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// The length is given explicitly, so the array holds exactly these eight bytes; the expected text
// of the set request relies on it with `length()=8`.
const QByteArray kImage("\x89PNG\r\n\x1a\n", 8);
const QString kReadError = QStringLiteral("Cannot read attachment thumbnail");

}  // namespace

TEST(AttachmentThumbnailTest, SamplesRoundTrip)
{
    message_test::expectRoundTrips(AttachmentThumbnailRequest(1, 7), AttachmentThumbnailResponse(2, ResponseError(), 7, kImage),
                                   AttachmentThumbnailResponse(3, ResponseError(kReadError), 7, QByteArray()),
                                   SetAttachmentThumbnailRequest(4, 7, kImage),
                                   SetAttachmentThumbnailResponse(5, ResponseError()));
}

TEST(AttachmentThumbnailTest, Bodies)
{
    const ResponseError error(kReadError);
    // The error is packed into a ByteArray item between the request id and the attachment id. An
    // empty image is still written as an empty item, so the item count stays at four.
    EXPECT_EQ(AttachmentThumbnailResponse(3, error, 7, QByteArray()).toArgs().data(),
              ArgList(Body().int32(3).bytes(error.toByteArray()).int64(7).bytes(QByteArray())).data());
    // Text in the image's place refuses the body although both ids before it are readable, and the
    // image stays empty instead of taking the text.
    message_test::expectBodyCases<SetAttachmentThumbnailRequest>({
        {"a fourth item is ignored", Body().int32(4).int64(7).bytes(kImage).int32(1), false,
         [](const SetAttachmentThumbnailRequest& m) {
             EXPECT_EQ(m.attachmentId(), 7);
             EXPECT_EQ(m.thumbnailImageData(), kImage);
         },
         {}},
        {"no image", Body().int32(4).int64(7), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:4, Int64:7]"))}},
        {"the image as text", Body().int32(4).int64(7).string(QStringLiteral("png")), true,
         [](const SetAttachmentThumbnailRequest& m) { EXPECT_TRUE(m.thumbnailImageData().isEmpty()); },
         {wrongArgs(QStringLiteral("ArgList[Int32:4, Int64:7, String[png]]"))}},
    });
    // A response that carries an error is still a readable message: nothing is logged, and the
    // attachment id is read along with the error.
    message_test::expectBodyCases<AttachmentThumbnailResponse>({
        {"an error and no image", Body().int32(3).bytes(error.toByteArray()).int64(7).bytes(QByteArray()), false,
         [&](const AttachmentThumbnailResponse& m) {
             EXPECT_EQ(m.error(), error);
             EXPECT_EQ(m.attachmentId(), 7);
         },
         {}},
    });
}

// A refused set is answered with its simple response; a refused fetch gets a ServerErrorEvent.
TEST(AttachmentThumbnailTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    // The first list pairs a request type with the body expected for request id 17; the second
    // names a type that gets no response of its own.
    message_test::expectErrorResponses(
        error, {{NetworkMessageType::SetAttachmentThumbnailRequest, Body().int32(17).bytes(error.toByteArray())}},
        {NetworkMessageType::AttachmentThumbnailRequest});
}

TEST(AttachmentThumbnailTest, Texts)
{
    // Images appear by length and never by content, and a default-constructed set request prints
    // as Null without its fields.
    message_test::expectTexts({
        {AttachmentThumbnailRequest(1, 7).toString(), "AttachmentThumbnailRequest[requestId()=1, m_attachmentId=7]"},
        {AttachmentThumbnailResponse(3, ResponseError(kReadError), 7, QByteArray()).toString(),
         "AttachmentThumbnailResponse[m_requestId=3, m_error=ResponseError[m_errorCode=1, m_errorText=" + kReadError
             + "], m_attachmentId=7, m_thumbnailImageData.length()=0]"},
        {SetAttachmentThumbnailRequest(4, 7, kImage).toString(),
         "SetAttachmentThumbnailRequest[requestId()=4, m_attachmentId=7, m_thumbnailImageData.length()=8]"},
        {SetAttachmentThumbnailRequest().toString(), "SetAttachmentThumbnailRequest[Null]"},
        {SetAttachmentThumbnailResponse(5, ResponseError()).toString(),
         "SetAttachmentThumbnailResponse[m_requestId=5, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
    });
}
