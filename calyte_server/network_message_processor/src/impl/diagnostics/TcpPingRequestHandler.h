#pragma once

#include "RequestHandler.h"
#include "TcpPingRequest.h"

namespace network_message_processor_impl {

// Stand-in for the TCP ping handler until the diagnostics requests are built: echoes the
// client's time stamp beside the server's and keeps no round-trip statistics.
class TcpPingRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TcpPingRequestHandler(const client_server_protocol::TcpPingRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::TcpPingRequest m_request;
};

}  // namespace network_message_processor_impl
