#pragma once

#include "AttachmentRecordOf.h"

namespace client_server_protocol {

// The new record, or the null attachment (an empty ByteArray) when it could not be created: the
// server sends no error then.
class CreateAttachmentResponse : public AttachmentRecordOf<ResponseOf<CreateAttachmentResponse>>
{
public:
    CreateAttachmentResponse() = default;
    CreateAttachmentResponse(int requestId, const Attachment& attachment)
        : AttachmentRecordOf(attachment, requestId, ResponseError())
    {
    }
};

}  // namespace client_server_protocol
