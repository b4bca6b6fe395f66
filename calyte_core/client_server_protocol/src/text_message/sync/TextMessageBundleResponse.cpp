/*
 * Fetches the request id and both byte arrays, then decodes them into a response, falling back to
 * a default-constructed one on failure.
 */
#include "TextMessageBundleResponse.h"

namespace client_server_protocol {

TextMessageBundleResponse TextMessageBundleResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.nextInt32();
    const QByteArray textMessageBytes = reader.nextByteArray();
    const QByteArray attachmentBytes = reader.nextByteArray();
    // Only a failed fetch is logged from here.
    if (reader.hasError()) {
        body().logBadBody(args, reader, 1);
        return TextMessageBundleResponse();
    }
    TextMessageSet textMessages;
    AttachmentSet attachments;
    // Both sets are locals, so a failure in the second discards the first as well.
    if (!TextMessageSerializer::fromByteArray(textMessageBytes, &textMessages)
        || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachments))
        return TextMessageBundleResponse();
    return TextMessageBundleResponse(requestId, textMessages, attachments);
}

}  // namespace client_server_protocol
