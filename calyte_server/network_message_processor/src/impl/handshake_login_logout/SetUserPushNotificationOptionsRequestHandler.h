/*
 * Declares a handler that takes its request at construction and answers it later through handle().
 */
#pragma once

#include "SetUserPushNotificationOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The push options of the requester's session.
class SetUserPushNotificationOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserPushNotificationOptionsRequestHandler(
        const client_server_protocol::SetUserPushNotificationOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    // Held by value, so handle() does not depend on the caller's request object still existing.
    const client_server_protocol::SetUserPushNotificationOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
