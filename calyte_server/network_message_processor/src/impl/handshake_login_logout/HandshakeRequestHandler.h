#pragma once

#include "HandshakeRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The protocol handshake that opens every native connection: records the client's protocol
// version on its connection and answers with the one version the server speaks, its id and
// every message type it knows (the compression mark included, which offers compressed bodies).
class HandshakeRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    static constexpr int ProtocolVersion = 21;

    explicit HandshakeRequestHandler(const client_server_protocol::HandshakeRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::HandshakeRequest m_request;
};

}  // namespace network_message_processor_impl
