#pragma once

#include "EntityPageList.h"
#include "MessageBody.h"
#include "NetworkMessageUtil.h"

namespace client_server_protocol {

// All pages of a room, each with its first and last id and its checksum. No error item and no
// error form.
class TextMessagePagesResponse : public ResponseOf<TextMessagePagesResponse, ErrorItem::Absent>
{
public:
    TextMessagePagesResponse() = default;
    TextMessagePagesResponse(int requestId, qint64 roomId, const EntityPageList& textMessagePages)
        : ResponseOf(requestId, ResponseError())
        , m_roomId(roomId)
        , m_textMessagePages(textMessagePages)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const EntityPageList& textMessagePages() const { return m_textMessagePages; }

    static auto body()
    {
        return declareBody(
            CALYTE_ITEM(m_roomId),
            CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::NetworkMessageUtil>, m_textMessagePages));
    }

private:
    qint64 m_roomId = 0;
    EntityPageList m_textMessagePages;
};

}  // namespace client_server_protocol
