#pragma once

#include "AttachmentSerializer.h"
#include "AttachmentSet.h"
#include "MessageBody.h"

namespace client_server_protocol {

// The attachments found of the ids asked for, sorted by id. No error item and no error form.
class AttachmentsResponse : public ResponseOf<AttachmentsResponse, ErrorItem::Absent>
{
public:
    AttachmentsResponse() = default;
    AttachmentsResponse(int requestId, const AttachmentSet& attachments)
        : ResponseOf(requestId, ResponseError())
        , m_attachments(attachments)
    {
    }

    const AttachmentSet& attachments() const { return m_attachments; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(Serialized<AttachmentSerializer>, m_attachments)); }

private:
    AttachmentSet m_attachments;
};

}  // namespace client_server_protocol
