#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the server's current health sample and counters; administrators only.
class ServerHealthRequest : public RequestOf<ServerHealthRequest>
{
public:
    ServerHealthRequest() = default;
    explicit ServerHealthRequest(int requestId)
        : RequestOf(requestId)
    {
    }
};

}  // namespace client_server_protocol
