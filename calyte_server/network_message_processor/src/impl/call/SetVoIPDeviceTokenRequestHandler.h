#pragma once

#include "SetVoIPDeviceTokenRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The token that wakes the requester's session for an incoming call.
class SetVoIPDeviceTokenRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetVoIPDeviceTokenRequestHandler(const client_server_protocol::SetVoIPDeviceTokenRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetVoIPDeviceTokenRequest m_request;
};

}  // namespace network_message_processor_impl
