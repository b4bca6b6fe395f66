#pragma once

#include "AttachmentRecordEventBody.h"

namespace client_server_protocol {

// A record was changed; it carries the record after the change.
class AttachmentChangedEvent : public AttachmentRecordEventOf<AttachmentChangedEvent>
{
public:
    AttachmentChangedEvent() = default;
    explicit AttachmentChangedEvent(const Attachment& attachment)
        : AttachmentRecordEventOf(attachment)
    {
    }
};

}  // namespace client_server_protocol
