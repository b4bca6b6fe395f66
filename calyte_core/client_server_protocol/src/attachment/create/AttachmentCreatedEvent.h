#pragma once

#include "AttachmentRecordOf.h"

namespace client_server_protocol {

// A record was created: to every connection of the members of its room.
class AttachmentCreatedEvent : public AttachmentRecordOf<NetworkMessageOf<AttachmentCreatedEvent>>
{
public:
    AttachmentCreatedEvent() = default;
    explicit AttachmentCreatedEvent(const Attachment& attachment)
        : AttachmentRecordOf(attachment, NotNull())
    {
    }
};

}  // namespace client_server_protocol
