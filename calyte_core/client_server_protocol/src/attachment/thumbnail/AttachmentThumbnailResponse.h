#pragma once

#include "AttachmentThumbnailOf.h"

namespace client_server_protocol {

// The stored image bytes; empty, with an error, when no thumbnail can be read.
class AttachmentThumbnailResponse : public AttachmentThumbnailOf<ResponseOf<AttachmentThumbnailResponse>>
{
public:
    AttachmentThumbnailResponse() = default;
    AttachmentThumbnailResponse(int requestId, const ResponseError& error, qint64 attachmentId,
                                const QByteArray& thumbnailImageData)
        : AttachmentThumbnailOf(attachmentId, thumbnailImageData, requestId, error)
    {
    }
};

}  // namespace client_server_protocol
