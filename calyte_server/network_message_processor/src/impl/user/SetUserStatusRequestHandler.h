#pragma once

#include "SetUserStatusRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Sets a user's account status; which changes are allowed is the permission rule's.
class SetUserStatusRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserStatusRequestHandler(const client_server_protocol::SetUserStatusRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetUserStatusRequest m_request;
};

}  // namespace network_message_processor_impl
