#pragma once

#include "AttachmentSet.h"
#include "AttachmentSetWire.h"
#include "MessageBody.h"

namespace client_server_protocol {

// The attachments found of the ids asked for, lowest ids first, as many as fit in 7,549,747 bytes
// (nine tenths of an 8 MiB frame); the others are left out with a warning and asked for again.
// No error item and no error form.
class AttachmentsResponse : public ResponseOf<AttachmentsResponse, ErrorItem::Absent>
{
public:
    static constexpr int maxAttachmentsByteCount = 0x733333;

    AttachmentsResponse() = default;
    AttachmentsResponse(int requestId, const AttachmentSet& attachments)
        : ResponseOf(requestId, ResponseError())
        , m_attachments(attachments)
    {
    }

    const AttachmentSet& attachments() const { return m_attachments; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(AttachmentSetWithin<maxAttachmentsByteCount>, m_attachments).shownBySize());
    }

private:
    AttachmentSet m_attachments;
};

}  // namespace client_server_protocol
