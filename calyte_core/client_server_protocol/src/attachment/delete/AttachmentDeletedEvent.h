#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// A record was deleted: to every connection of the members of its text message's room.
class AttachmentDeletedEvent : public NetworkMessageOf<AttachmentDeletedEvent>
{
public:
    AttachmentDeletedEvent() = default;
    explicit AttachmentDeletedEvent(qint64 attachmentId)
        : NetworkMessageOf(NotNull())
        , m_attachmentId(attachmentId)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_attachmentId)); }

private:
    qint64 m_attachmentId = 0;
};

}  // namespace client_server_protocol
