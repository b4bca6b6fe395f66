#pragma once

#include "EndCallRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The end of a call, with the client's own reason, to every connection of the room's members,
// the requester's own included.
class EndCallRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit EndCallRequestHandler(const client_server_protocol::EndCallRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::EndCallRequest m_request;
};

}  // namespace network_message_processor_impl
