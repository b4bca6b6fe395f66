#pragma once

#include "PresenceStatusesRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The final presence statuses of the users the requester may see: administrators everyone,
// the others themselves and their room-mates; named ids outside of them are left out.
class PresenceStatusesRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit PresenceStatusesRequestHandler(const client_server_protocol::PresenceStatusesRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::PresenceStatusesRequest m_request;
};

}  // namespace network_message_processor_impl
