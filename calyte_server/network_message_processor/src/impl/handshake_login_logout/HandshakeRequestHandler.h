#pragma once

#include "HandshakeRequest.h"
#include "RequestHandlerOf.h"

namespace network_message_processor_impl {

// The protocol handshake that opens every native connection: records the client's protocol
// version on its connection and answers with the one version the server speaks, its id and
// every message type it knows (the compression mark included, which offers compressed bodies).
class HandshakeRequestHandler : public RequestHandlerOf<client_server_protocol::HandshakeRequest>
{
public:
    static constexpr int ProtocolVersion = 21;

    using RequestHandlerOf::RequestHandlerOf;

    client_server_protocol::Response* handle() override;
};

}  // namespace network_message_processor_impl
