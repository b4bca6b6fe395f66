#pragma once

#include "ServerPushNotificationOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The stored push options, with the private key of the custom Android options blank.
class ServerPushNotificationOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ServerPushNotificationOptionsRequestHandler(const client_server_protocol::ServerPushNotificationOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::ServerPushNotificationOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
