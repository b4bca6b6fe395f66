/*
 * Carries the request that puts one attachment into a given state, together with the plain
 * response that answers it.
 */
#pragma once

#include "AttachmentState.h"
#include "MessageBody.h"

namespace client_server_protocol {

// Sets an attachment's state; a number that is no state reads as Initial.
class UpdateAttachmentStateRequest : public RequestOf<UpdateAttachmentStateRequest>
{
public:
    UpdateAttachmentStateRequest() = default;
    // The request id goes to the base; only the attachment id and the state belong to this class's
    // body.
    UpdateAttachmentStateRequest(int requestId, qint64 attachmentId, AttachmentState attachmentState)
        : RequestOf(requestId)
        , m_attachmentId(attachmentId)
        , m_attachmentState(attachmentState)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }
    AttachmentState attachmentState() const { return m_attachmentState; }

    static auto body() { return declareBody(CALYTE_ITEM(m_attachmentId), CALYTE_ITEM(m_attachmentState)); }

private:
    qint64 m_attachmentId = 0;
    // A default-built request therefore holds the same state that an unknown number reads as.
    AttachmentState m_attachmentState = AttachmentState::Initial;
};

// Adds no items of its own and inherits its constructors.
class UpdateAttachmentStateResponse : public SimpleResponseOf<UpdateAttachmentStateResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
