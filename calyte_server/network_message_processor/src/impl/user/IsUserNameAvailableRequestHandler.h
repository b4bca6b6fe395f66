#pragma once

#include "IsUserNameAvailableRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Whether a valid name is free, compared exactly as sent; served before a login too.
class IsUserNameAvailableRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit IsUserNameAvailableRequestHandler(const client_server_protocol::IsUserNameAvailableRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::IsUserNameAvailableRequest m_request;
};

}  // namespace network_message_processor_impl
