#pragma once

#include "AttachmentThumbnailOf.h"

namespace client_server_protocol {

// Hands the server an attachment's thumbnail image, kept as the bytes came.
class SetAttachmentThumbnailRequest : public AttachmentThumbnailOf<RequestOf<SetAttachmentThumbnailRequest>>
{
public:
    SetAttachmentThumbnailRequest() = default;
    SetAttachmentThumbnailRequest(int requestId, qint64 attachmentId, const QByteArray& thumbnailImageData)
        : AttachmentThumbnailOf(attachmentId, thumbnailImageData, requestId)
    {
    }
};

class SetAttachmentThumbnailResponse : public SimpleResponseOf<SetAttachmentThumbnailResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
