/*
 * Declares the handler that takes new web-client options and answers from handle().
 */
#pragma once

#include "SetWebClientOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Stores the sent web-client options.
class SetWebClientOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetWebClientOptionsRequestHandler(const client_server_protocol::SetWebClientOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    // Held by value, so the request stays readable until the handler itself is gone.
    const client_server_protocol::SetWebClientOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
