#pragma once

#include "SetServerPushNotificationOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Stores the sent push options; a blank private key keeps the stored one, so the key cannot be
// cleared here.
class SetServerPushNotificationOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetServerPushNotificationOptionsRequestHandler(const client_server_protocol::SetServerPushNotificationOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetServerPushNotificationOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
