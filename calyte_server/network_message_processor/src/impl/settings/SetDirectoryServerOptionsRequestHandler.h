#pragma once

#include "SetDirectoryServerOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Stores the sent directory options; the bind password only when the request asks to change it,
// else the stored one stays.
class SetDirectoryServerOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetDirectoryServerOptionsRequestHandler(const client_server_protocol::SetDirectoryServerOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetDirectoryServerOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
