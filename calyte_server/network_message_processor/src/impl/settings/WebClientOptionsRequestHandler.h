/*
 * Declares the read side of the web-client options, answered from handle() in one step.
 */
#pragma once

#include "WebClientOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The stored web-client options.
class WebClientOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit WebClientOptionsRequestHandler(const client_server_protocol::WebClientOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    // The handler's own copy; its id goes into the answer.
    const client_server_protocol::WebClientOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
