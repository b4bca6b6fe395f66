#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// A ping in a datagram on the server's UDP media socket.
class UdpPingRequest : public RequestOf<UdpPingRequest>
{
public:
    UdpPingRequest() = default;
    explicit UdpPingRequest(int requestId)
        : RequestOf(requestId)
    {
    }
};

class UdpPingResponse : public SimpleResponseOf<UdpPingResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
