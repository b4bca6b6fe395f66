#pragma once

#include "AttachmentIdOf.h"

namespace client_server_protocol {

// Deletes an attachment record; also built by the Web API. The text shows no request id.
class DeleteAttachmentRequest
    : public AttachmentIdOf<RequestOf<DeleteAttachmentRequest, RequestText::WithoutRequestId>>
{
public:
    DeleteAttachmentRequest() = default;
    DeleteAttachmentRequest(int requestId, qint64 attachmentId)
        : AttachmentIdOf(attachmentId, requestId)
    {
    }
};

class DeleteAttachmentResponse : public SimpleResponseOf<DeleteAttachmentResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
