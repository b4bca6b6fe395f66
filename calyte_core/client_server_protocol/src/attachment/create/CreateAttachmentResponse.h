#pragma once

#include "Attachment.h"
#include "AttachmentSerializer.h"
#include "MessageBody.h"

namespace client_server_protocol {

// The new record, or the null attachment (an empty ByteArray) when it could not be created: the
// server sends no error then.
class CreateAttachmentResponse : public ResponseOf<CreateAttachmentResponse>
{
public:
    CreateAttachmentResponse() = default;
    CreateAttachmentResponse(int requestId, const Attachment& attachment)
        : ResponseOf(requestId, ResponseError())
        , m_attachment(attachment)
    {
    }

    const Attachment& attachment() const { return m_attachment; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(Serialized<AttachmentSerializer>, m_attachment)); }

private:
    Attachment m_attachment;
};

}  // namespace client_server_protocol
