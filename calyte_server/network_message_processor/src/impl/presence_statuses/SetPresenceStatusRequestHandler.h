#pragma once

#include "SetPresenceStatusRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The status the requester's user chose; the presence manager works out and announces the final one.
class SetPresenceStatusRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetPresenceStatusRequestHandler(const client_server_protocol::SetPresenceStatusRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetPresenceStatusRequest m_request;
};

}  // namespace network_message_processor_impl
