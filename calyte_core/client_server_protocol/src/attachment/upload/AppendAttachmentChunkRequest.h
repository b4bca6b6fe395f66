#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// One chunk of an upload at its offset in the file; an offset below the stored size cuts the
// stored file back to it first.
class AppendAttachmentChunkRequest : public RequestOf<AppendAttachmentChunkRequest>
{
public:
    AppendAttachmentChunkRequest() = default;
    AppendAttachmentChunkRequest(int requestId, qint64 attachmentId, qint64 chunkOffset, const QByteArray& chunkData)
        : RequestOf(requestId)
        , m_attachmentId(attachmentId)
        , m_chunkOffset(chunkOffset)
        , m_chunkData(chunkData)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 chunkOffset() const { return m_chunkOffset; }
    const QByteArray& chunkData() const { return m_chunkData; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_attachmentId), CALYTE_ITEM(m_chunkOffset),
                           CALYTE_ITEM(m_chunkData).shownBySize());
    }

private:
    qint64 m_attachmentId = 0;
    qint64 m_chunkOffset = 0;
    QByteArray m_chunkData;
};

}  // namespace client_server_protocol
