#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Creates the record of a file that the client is about to upload. A text message id of -1 names
// the requester's last text message in m_roomId; otherwise the room is not used.
class CreateAttachmentRequest : public RequestOf<CreateAttachmentRequest>
{
public:
    CreateAttachmentRequest() = default;
    CreateAttachmentRequest(int requestId, qint64 roomId, qint64 textMessageId, const QString& fileName,
                            qint64 fileSize)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_textMessageId(textMessageId)
        , m_fileName(fileName)
        , m_fileSize(fileSize)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 textMessageId() const { return m_textMessageId; }
    const QString& fileName() const { return m_fileName; }
    qint64 fileSize() const { return m_fileSize; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_textMessageId), CALYTE_ITEM(m_fileName),
                           CALYTE_ITEM(m_fileSize));
    }

    // The text names the text message before the room, unlike the body.
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_textMessageId = 0;
    QString m_fileName;
    qint64 m_fileSize = 0;
};

}  // namespace client_server_protocol
