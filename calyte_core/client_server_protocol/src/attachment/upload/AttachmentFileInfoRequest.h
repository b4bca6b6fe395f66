#pragma once

#include "AttachmentIdOf.h"

namespace client_server_protocol {

// Asks how much of an attachment's file the server holds, to resume an upload.
class AttachmentFileInfoRequest : public AttachmentIdOf<RequestOf<AttachmentFileInfoRequest>>
{
public:
    AttachmentFileInfoRequest() = default;
    AttachmentFileInfoRequest(int requestId, qint64 attachmentId)
        : AttachmentIdOf(attachmentId, requestId)
    {
    }
};

}  // namespace client_server_protocol
