#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Opens the requester's private room with a user; also built by the Web API.
class CreatePrivateRoomRequest : public RequestOf<CreatePrivateRoomRequest, RequestText::WithoutRequestId>
{
public:
    CreatePrivateRoomRequest() = default;
    CreatePrivateRoomRequest(int requestId, qint64 userId)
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
