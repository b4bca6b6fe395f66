#pragma once

#include "AttachmentIdOf.h"

namespace client_server_protocol {

// Asks for the stored thumbnail image of an attachment.
class AttachmentThumbnailRequest : public AttachmentIdOf<RequestOf<AttachmentThumbnailRequest>>
{
public:
    AttachmentThumbnailRequest() = default;
    AttachmentThumbnailRequest(int requestId, qint64 attachmentId)
        : AttachmentIdOf(attachmentId, requestId)
    {
    }
};

}  // namespace client_server_protocol
