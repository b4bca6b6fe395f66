#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Ends the requester's session; also built by the Web API's logout route.
class LogoutRequest : public RequestOf<LogoutRequest>
{
public:
    LogoutRequest() = default;
    explicit LogoutRequest(int requestId)
        : RequestOf(requestId)
    {
    }
};

class LogoutResponse : public SimpleResponseOf<LogoutResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
