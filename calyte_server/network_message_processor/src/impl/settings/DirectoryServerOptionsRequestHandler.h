#pragma once

#include "DirectoryServerOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The stored directory options, with the bind password blank.
class DirectoryServerOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit DirectoryServerOptionsRequestHandler(const client_server_protocol::DirectoryServerOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::DirectoryServerOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
