#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Deletes an attachment record; also built by the Web API. The text shows no request id.
class DeleteAttachmentRequest : public RequestOf<DeleteAttachmentRequest, RequestText::WithoutRequestId>
{
public:
    DeleteAttachmentRequest() = default;
    DeleteAttachmentRequest(int requestId, qint64 attachmentId)
        : RequestOf(requestId)
        , m_attachmentId(attachmentId)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_attachmentId)); }

private:
    qint64 m_attachmentId = 0;
};

class DeleteAttachmentResponse : public SimpleResponseOf<DeleteAttachmentResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
