#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The first rung of the synchronisation ladder: one checksum per room of the requester at a page
// size, which is read only from a body of exactly two items and else is 10.
class TextMessageSummaryChecksumsRequest : public RequestOf<TextMessageSummaryChecksumsRequest>
{
public:
    TextMessageSummaryChecksumsRequest() = default;
    TextMessageSummaryChecksumsRequest(int requestId, int textMessagesPerPage)
        : RequestOf(requestId)
        , m_textMessagesPerPage(textMessagesPerPage)
    {
    }

    // Unchecked: 0 and below pass as they are.
    int textMessagesPerPage() const { return m_textMessagesPerPage; }

    static auto body() { return declareBody(CALYTE_ITEM(m_textMessagesPerPage).whenListHasExactly(2, 10)); }

private:
    qint32 m_textMessagesPerPage = 0;
};

}  // namespace client_server_protocol
