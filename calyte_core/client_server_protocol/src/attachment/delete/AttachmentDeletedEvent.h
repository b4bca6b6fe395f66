#pragma once

#include "AttachmentIdOf.h"

namespace client_server_protocol {

// A record was deleted: to every connection of the members of its text message's room.
class AttachmentDeletedEvent : public AttachmentIdOf<NetworkMessageOf<AttachmentDeletedEvent>>
{
public:
    AttachmentDeletedEvent() = default;
    explicit AttachmentDeletedEvent(qint64 attachmentId)
        : AttachmentIdOf(attachmentId, NotNull())
    {
    }
};

}  // namespace client_server_protocol
