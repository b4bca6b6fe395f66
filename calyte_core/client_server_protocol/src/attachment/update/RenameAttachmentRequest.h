#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Gives an attachment a new file name, which the server trims. The text shows no request id.
class RenameAttachmentRequest : public RequestOf<RenameAttachmentRequest, RequestText::WithoutRequestId>
{
public:
    RenameAttachmentRequest() = default;
    RenameAttachmentRequest(int requestId, qint64 attachmentId, const QString& attachmentFileName)
        : RequestOf(requestId)
        , m_attachmentId(attachmentId)
        , m_attachmentFileName(attachmentFileName)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }
    const QString& attachmentFileName() const { return m_attachmentFileName; }

    static auto body() { return declareBody(CALYTE_ITEM(m_attachmentId), CALYTE_ITEM(m_attachmentFileName)); }

private:
    qint64 m_attachmentId = 0;
    QString m_attachmentFileName;
};

class RenameAttachmentResponse : public SimpleResponseOf<RenameAttachmentResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
