#pragma once

#include "AttachmentRecordOf.h"

namespace client_server_protocol {

// A record was changed; it carries the record after the change.
class AttachmentChangedEvent : public AttachmentRecordOf<NetworkMessageOf<AttachmentChangedEvent>>
{
public:
    AttachmentChangedEvent() = default;
    explicit AttachmentChangedEvent(const Attachment& attachment)
        : AttachmentRecordOf(attachment, NotNull())
    {
    }
};

}  // namespace client_server_protocol
