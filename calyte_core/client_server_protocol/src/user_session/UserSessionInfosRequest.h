#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the sessions of the requester's own user; the server does not consult m_userId.
class UserSessionInfosRequest : public RequestOf<UserSessionInfosRequest>
{
public:
    UserSessionInfosRequest() = default;
    UserSessionInfosRequest(int requestId, qint64 userId)
        : RequestOf(requestId)
        , m_userId(userId)
    {
    }

    qint64 userId() const { return m_userId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userId)); }

private:
    qint64 m_userId = 0;
};

}  // namespace client_server_protocol
