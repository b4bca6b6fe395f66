#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The bytes read from the offset: shorter near the end of the file, empty at or beyond it, and
// empty with an error when the file cannot be read.
class AttachmentChunkResponse : public ResponseOf<AttachmentChunkResponse>
{
public:
    AttachmentChunkResponse() = default;
    AttachmentChunkResponse(int requestId, const ResponseError& error, qint64 attachmentId, qint64 offset,
                            const QByteArray& data)
        : ResponseOf(requestId, error)
        , m_attachmentId(attachmentId)
        , m_offset(offset)
        , m_data(data)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 offset() const { return m_offset; }
    const QByteArray& data() const { return m_data; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_attachmentId), CALYTE_ITEM(m_offset), CALYTE_ITEM(m_data).shownBySize());
    }

private:
    qint64 m_attachmentId = 0;
    qint64 m_offset = 0;
    QByteArray m_data;
};

}  // namespace client_server_protocol
