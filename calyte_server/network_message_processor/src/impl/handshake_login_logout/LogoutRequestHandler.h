#pragma once

#include "LogoutRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Ends the requester's session on the next pass of the event loop; the server core then closes
// every connection bound to it, after this answer has been handed to the requester's.
class LogoutRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit LogoutRequestHandler(const client_server_protocol::LogoutRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::LogoutRequest m_request;
};

}  // namespace network_message_processor_impl
