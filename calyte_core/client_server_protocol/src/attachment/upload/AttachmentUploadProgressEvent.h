#pragma once

#include "AttachmentProgressOf.h"

namespace client_server_protocol {

// Bytes stored of an upload, or bytes hashed while the server verifies or computes the file's
// checksum; to every connection of the members of the attachment's room.
class AttachmentUploadProgressEvent : public AttachmentProgressOf<NetworkMessageOf<AttachmentUploadProgressEvent>>
{
public:
    AttachmentUploadProgressEvent() = default;
    AttachmentUploadProgressEvent(qint64 attachmentId, qint64 numberOfBytesDone)
        : AttachmentProgressOf(attachmentId, numberOfBytesDone, NotNull())
    {
    }
};

}  // namespace client_server_protocol
