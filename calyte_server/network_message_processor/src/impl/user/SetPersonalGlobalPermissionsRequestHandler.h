/*
 * Declares a handler that holds its request by value, so it does not depend on the lifetime of the
 * object passed to the constructor, and returns its response straight from handle().
 */
#pragma once

#include "SetPersonalGlobalPermissionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Replaces a user's personal server-wide rights.
class SetPersonalGlobalPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetPersonalGlobalPermissionsRequestHandler(const client_server_protocol::SetPersonalGlobalPermissionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetPersonalGlobalPermissionsRequest m_request;
};

}  // namespace network_message_processor_impl
