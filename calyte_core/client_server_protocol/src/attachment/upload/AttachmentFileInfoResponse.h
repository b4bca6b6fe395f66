#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Whether the server holds a file for the attachment and its size so far. No error item and no
// error form.
class AttachmentFileInfoResponse : public ResponseOf<AttachmentFileInfoResponse, ErrorItem::Absent>
{
public:
    AttachmentFileInfoResponse() = default;
    AttachmentFileInfoResponse(int requestId, qint64 attachmentId, bool isFileExistOnServer, qint64 uploadedPartSize)
        : ResponseOf(requestId, ResponseError())
        , m_attachmentId(attachmentId)
        , m_isFileExistOnServer(isFileExistOnServer)
        , m_uploadedPartSize(uploadedPartSize)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }
    bool isFileExistOnServer() const { return m_isFileExistOnServer; }
    qint64 uploadedPartSize() const { return m_uploadedPartSize; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_attachmentId), CALYTE_ITEM(m_isFileExistOnServer),
                           CALYTE_ITEM(m_uploadedPartSize));
    }

private:
    qint64 m_attachmentId = 0;
    bool m_isFileExistOnServer = false;
    qint64 m_uploadedPartSize = 0;
};

}  // namespace client_server_protocol
