#pragma once

#include "ServerHealthRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The server's health sample, version, protocol versions, uptime and counts of connections and
// sessions.
class ServerHealthRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ServerHealthRequestHandler(const client_server_protocol::ServerHealthRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::ServerHealthRequest m_request;
};

}  // namespace network_message_processor_impl
