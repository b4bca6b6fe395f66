#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// A room's pages at a page size, which is read only from a body of exactly three items and else
// is 10.
class TextMessagePagesRequest : public RequestOf<TextMessagePagesRequest>
{
public:
    TextMessagePagesRequest() = default;
    TextMessagePagesRequest(int requestId, qint64 roomId, int textMessagesPerPage)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_textMessagesPerPage(textMessagesPerPage)
    {
    }

    qint64 roomId() const { return m_roomId; }
    // Unchecked: 0 and below pass as they are.
    int textMessagesPerPage() const { return m_textMessagesPerPage; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_textMessagesPerPage).whenListHasExactly(3, 10));
    }

private:
    qint64 m_roomId = 0;
    qint32 m_textMessagesPerPage = 0;
};

}  // namespace client_server_protocol
