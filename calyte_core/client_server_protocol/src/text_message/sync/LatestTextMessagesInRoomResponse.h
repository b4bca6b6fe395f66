#pragma once

#include "AttachmentSerializer.h"
#include "TextMessageSetWire.h"

namespace client_server_protocol {

// A room's newest messages and their attachments. Between the two sets stands an empty ByteArray
// that is written and never read. No error item and no error form.
class LatestTextMessagesInRoomResponse : public ResponseOf<LatestTextMessagesInRoomResponse, ErrorItem::Absent>
{
public:
    LatestTextMessagesInRoomResponse() = default;
    LatestTextMessagesInRoomResponse(int requestId, qint64 roomId, const TextMessageSet& textMessages,
                                     const AttachmentSet& attachments)
        : ResponseOf(requestId, ResponseError())
        , m_roomId(roomId)
        , m_textMessages(textMessages)
        , m_attachments(attachments)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const TextMessageSet& textMessages() const { return m_textMessages; }
    const AttachmentSet& attachments() const { return m_attachments; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM_AS(WholeTextMessageSet, m_textMessages).shownBySize(),
                           CALYTE_FILLER(ByteArray, QByteArray()).neverRead(),
                           CALYTE_ITEM_AS(Serialized<AttachmentSerializer>, m_attachments));
    }

private:
    qint64 m_roomId = 0;
    TextMessageSet m_textMessages;
    AttachmentSet m_attachments;
};

}  // namespace client_server_protocol
