#pragma once

#include "AttachmentRecordEventBody.h"

namespace client_server_protocol {

// A record was created: to every connection of the members of its room.
class AttachmentCreatedEvent : public AttachmentRecordEventOf<AttachmentCreatedEvent>
{
public:
    AttachmentCreatedEvent() = default;
    explicit AttachmentCreatedEvent(const Attachment& attachment)
        : AttachmentRecordEventOf(attachment)
    {
    }
};

}  // namespace client_server_protocol
