#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Binds a further or renewed connection to a session the client already holds, without a
// password. Answered by InitConnectionResponse.
class InitConnectionRequest : public RequestOf<InitConnectionRequest>
{
public:
    InitConnectionRequest() = default;
    InitConnectionRequest(int requestId, const QByteArray& userSessionId)
        : RequestOf(requestId)
        , m_userSessionId(userSessionId)
    {
    }

    const QByteArray& userSessionId() const { return m_userSessionId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userSessionId).secret()); }

private:
    QByteArray m_userSessionId;
};

}  // namespace client_server_protocol
