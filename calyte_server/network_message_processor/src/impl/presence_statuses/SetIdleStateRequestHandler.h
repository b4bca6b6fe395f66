#pragma once

#include "SetIdleStateRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The idle flag of the requester's session; the session announces only a change.
class SetIdleStateRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetIdleStateRequestHandler(const client_server_protocol::SetIdleStateRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetIdleStateRequest m_request;
};

}  // namespace network_message_processor_impl
