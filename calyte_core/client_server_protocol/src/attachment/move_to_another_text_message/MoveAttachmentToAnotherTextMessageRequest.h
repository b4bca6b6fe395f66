#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Moves an attachment into another text message and that message's room. The text shows no
// request id.
class MoveAttachmentToAnotherTextMessageRequest
    : public RequestOf<MoveAttachmentToAnotherTextMessageRequest, RequestText::WithoutRequestId>
{
public:
    MoveAttachmentToAnotherTextMessageRequest() = default;
    MoveAttachmentToAnotherTextMessageRequest(int requestId, qint64 attachmentIdToBeMoved,
                                              qint64 textMessageIdToMoveInto)
        : RequestOf(requestId)
        , m_attachmentIdToBeMoved(attachmentIdToBeMoved)
        , m_textMessageIdToMoveInto(textMessageIdToMoveInto)
    {
    }

    qint64 attachmentIdToBeMoved() const { return m_attachmentIdToBeMoved; }
    qint64 textMessageIdToMoveInto() const { return m_textMessageIdToMoveInto; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_attachmentIdToBeMoved), CALYTE_ITEM(m_textMessageIdToMoveInto));
    }

private:
    qint64 m_attachmentIdToBeMoved = 0;
    qint64 m_textMessageIdToMoveInto = 0;
};

// Always without error: a missing attachment or text message leaves everything unchanged.
class MoveAttachmentToAnotherTextMessageResponse : public SimpleResponseOf<MoveAttachmentToAnotherTextMessageResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
