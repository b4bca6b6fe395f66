/*
 * Rebuilds a page response from an argument list in two stages. The six items are fetched in wire
 * order into locals, then the three byte arrays are decoded into containers. A filled response is
 * built only when all of that succeeds.
 */
#include "TextMessagesInRoomResponse.h"

namespace client_server_protocol {

TextMessagesInRoomResponse TextMessagesInRoomResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.nextInt32();
    const qint64 roomId = reader.nextInt64();
    const qint64 parentMessageId = reader.nextInt64();
    const QByteArray textMessageBytes = reader.nextByteArray();
    const QByteArray attachmentBytes = reader.nextByteArray();
    const QByteArray commentCountBytes = reader.nextByteArray();
    TextMessageSet textMessages;
    AttachmentSet attachments;
    QMap<qint64, int> commentCountByMessageId;
    // The reader is tested first, so no decoder runs on bytes from a failed fetch, and the first
    // decoder to fail stops the rest.
    if (reader.hasError() || !TextMessageSerializer::fromByteArray(textMessageBytes, &textMessages)
        || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachments)
        || !message_body::wire::CommentCounts::fromByteArray(commentCountBytes, &commentCountByMessageId)) {
        // Fetch and decode failures both end here.
        body().logBadBody(args, reader, 1);
        return TextMessagesInRoomResponse();
    }
    return TextMessagesInRoomResponse(requestId, roomId, parentMessageId, textMessages, attachments,
                                      commentCountByMessageId);
}

}  // namespace client_server_protocol
