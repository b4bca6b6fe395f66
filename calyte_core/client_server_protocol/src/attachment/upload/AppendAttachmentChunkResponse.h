#pragma once

#include "AppendAttachmentChunkError.h"
#include "MessageBody.h"

namespace client_server_protocol {

// The outcome of one chunk. The body has no ResponseError: an always empty ByteArray stands where
// a response carries it, and the outcome travels as the Int8 of this class's own m_error, which
// is a member of its own beside Response's (private) m_error. error() therefore hides
// Response::error() on purpose; the base's ResponseError stays empty and is reached through
// responseError(). Also the argument of a signal of the attachment storage, so a plain value.
class AppendAttachmentChunkResponse : public ResponseOf<AppendAttachmentChunkResponse, ErrorItem::Absent>
{
public:
    AppendAttachmentChunkResponse() = default;
    AppendAttachmentChunkResponse(int requestId, qint64 attachmentId, const AppendAttachmentChunkError& error)
        : ResponseOf(requestId, ResponseError())
        , m_attachmentId(attachmentId)
        , m_error(error)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }
    AppendAttachmentChunkError error() const { return m_error; }
    const ResponseError& responseError() const { return Response::error(); }

    // The filler's content is never decoded; older peers leave the outcome out.
    static auto body()
    {
        return declareBody(CALYTE_FILLER(ByteArray, QByteArray()), CALYTE_ITEM(m_attachmentId),
                           CALYTE_ITEM(m_error).optional(AppendAttachmentChunkError::NoError));
    }

private:
    qint64 m_attachmentId = 0;
    AppendAttachmentChunkError m_error = AppendAttachmentChunkError::NoError;
};

}  // namespace client_server_protocol
