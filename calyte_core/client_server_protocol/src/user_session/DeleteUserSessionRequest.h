#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Ends the session with this id hash: one of the requester's own, or any for an administrator.
class DeleteUserSessionRequest : public RequestOf<DeleteUserSessionRequest>
{
public:
    DeleteUserSessionRequest() = default;
    DeleteUserSessionRequest(int requestId, const QByteArray& userSessionIdHash)
        : RequestOf(requestId)
        , m_userSessionIdHash(userSessionIdHash)
    {
    }

    const QByteArray& userSessionIdHash() const { return m_userSessionIdHash; }

    // The hash names a session without being its id, so it prints in hex.
    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_userSessionIdHash).labelled("userSessionIdHash")).logsReaderError();
    }

private:
    QByteArray m_userSessionIdHash;
};

class DeleteUserSessionResponse : public SimpleResponseOf<DeleteUserSessionResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
