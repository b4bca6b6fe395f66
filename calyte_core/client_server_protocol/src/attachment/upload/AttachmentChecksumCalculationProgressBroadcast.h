#pragma once

#include "AttachmentProgressOf.h"

namespace client_server_protocol {

// Bytes hashed so far by the uploading client; relayed unchanged to the members of the room.
class AttachmentChecksumCalculationProgressBroadcast
    : public AttachmentProgressOf<NetworkMessageOf<AttachmentChecksumCalculationProgressBroadcast>>
{
public:
    AttachmentChecksumCalculationProgressBroadcast() = default;
    AttachmentChecksumCalculationProgressBroadcast(qint64 attachmentId, qint64 numberOfBytesDone)
        : AttachmentProgressOf(attachmentId, numberOfBytesDone, NotNull())
    {
    }
};

}  // namespace client_server_protocol
