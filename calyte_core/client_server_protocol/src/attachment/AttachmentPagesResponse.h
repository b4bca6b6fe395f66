#pragma once

#include "EntityPageList.h"
#include "MessageBody.h"
#include "NetworkMessageUtil.h"

namespace client_server_protocol {

// The attachment pages of one room, ascending by id. No error item and no error form.
class AttachmentPagesResponse : public ResponseOf<AttachmentPagesResponse, ErrorItem::Absent>
{
public:
    AttachmentPagesResponse() = default;
    AttachmentPagesResponse(int requestId, qint64 roomId, const EntityPageList& attachmentPages)
        : ResponseOf(requestId, ResponseError())
        , m_roomId(roomId)
        , m_attachmentPages(attachmentPages)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const EntityPageList& attachmentPages() const { return m_attachmentPages; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId),
                           CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::NetworkMessageUtil>, m_attachmentPages));
    }

private:
    // -1, not 0, in the null object: clients tell it from a room that way.
    qint64 m_roomId = -1;
    EntityPageList m_attachmentPages;
};

}  // namespace client_server_protocol
