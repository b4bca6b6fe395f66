#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The raw SHA-1 digest of the file as the uploading client computed it; the server compares it
// with its own once the upload is complete. Neither length nor content is checked here.
class SetAttachmentFileChecksumRequest : public RequestOf<SetAttachmentFileChecksumRequest>
{
public:
    SetAttachmentFileChecksumRequest() = default;
    SetAttachmentFileChecksumRequest(int requestId, qint64 attachmentId, const QByteArray& attachmentFileChecksum)
        : RequestOf(requestId)
        , m_attachmentId(attachmentId)
        , m_attachmentFileChecksum(attachmentFileChecksum)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }
    const QByteArray& attachmentFileChecksum() const { return m_attachmentFileChecksum; }

    static auto body() { return declareBody(CALYTE_ITEM(m_attachmentId), CALYTE_ITEM(m_attachmentFileChecksum)); }

private:
    qint64 m_attachmentId = 0;
    QByteArray m_attachmentFileChecksum;
};

class SetAttachmentFileChecksumResponse : public SimpleResponseOf<SetAttachmentFileChecksumResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
