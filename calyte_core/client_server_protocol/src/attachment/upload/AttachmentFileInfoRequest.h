#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks how much of an attachment's file the server holds, to resume an upload.
class AttachmentFileInfoRequest : public RequestOf<AttachmentFileInfoRequest>
{
public:
    AttachmentFileInfoRequest() = default;
    AttachmentFileInfoRequest(int requestId, qint64 attachmentId)
        : RequestOf(requestId)
        , m_attachmentId(attachmentId)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_attachmentId)); }

private:
    qint64 m_attachmentId = 0;
};

}  // namespace client_server_protocol
