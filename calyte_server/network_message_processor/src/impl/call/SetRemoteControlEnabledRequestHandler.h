#pragma once

#include "SetRemoteControlEnabledRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The users who may control the requester's session in a room; its keeper tells them.
class SetRemoteControlEnabledRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetRemoteControlEnabledRequestHandler(const client_server_protocol::SetRemoteControlEnabledRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetRemoteControlEnabledRequest m_request;
};

}  // namespace network_message_processor_impl
