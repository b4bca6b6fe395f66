#pragma once

#include "RequestHandler.h"
#include "TcpPingRequest.h"

namespace network_message_processor_impl {

// Echoes the client's time stamp beside the server's and, on a connection bound to a session,
// adds the round trip the client measured for its previous ping to the session's statistics.
// Served before a login too: the session is found through the connection.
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
