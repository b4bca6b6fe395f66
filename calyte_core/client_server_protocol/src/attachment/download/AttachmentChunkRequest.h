#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for up to m_dataChunkLength bytes of an attachment's file from an offset. The length is
// kept as sent; bounding what is read is the attachment storage's part.
class AttachmentChunkRequest : public RequestOf<AttachmentChunkRequest>
{
public:
    // The length that older clients, which send none, get.
    static constexpr qint32 kDefaultDataChunkLength = 1024000;

    AttachmentChunkRequest() = default;
    AttachmentChunkRequest(int requestId, qint64 attachmentId, qint64 dataChunkOffset, qint32 dataChunkLength)
        : RequestOf(requestId)
        , m_attachmentId(attachmentId)
        , m_dataChunkOffset(dataChunkOffset)
        , m_dataChunkLength(dataChunkLength)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 dataChunkOffset() const { return m_dataChunkOffset; }
    qint32 dataChunkLength() const { return m_dataChunkLength; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_attachmentId), CALYTE_ITEM(m_dataChunkOffset),
                           CALYTE_ITEM(m_dataChunkLength).optional(kDefaultDataChunkLength));
    }

private:
    qint64 m_attachmentId = 0;
    qint64 m_dataChunkOffset = 0;
    qint32 m_dataChunkLength = 0;
};

}  // namespace client_server_protocol
