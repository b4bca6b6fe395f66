#pragma once

#include "InitConnectionRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Restores a connection onto an existing session after a reconnect: the 32-byte random session
// id is the credential. A connection keeps its first binding: one bound to another session gets 1.
class InitConnectionRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit InitConnectionRequestHandler(const client_server_protocol::InitConnectionRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::InitConnectionRequest m_request;
};

}  // namespace network_message_processor_impl
