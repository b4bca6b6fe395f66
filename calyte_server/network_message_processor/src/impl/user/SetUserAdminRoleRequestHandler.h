/*
 * Declares a handler that keeps the request as a constant member, fixed at construction, and
 * returns the response to it from handle().
 */
#pragma once

#include "SetUserAdminRoleRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Gives or takes a user's administrator flag.
class SetUserAdminRoleRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserAdminRoleRequestHandler(const client_server_protocol::SetUserAdminRoleRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetUserAdminRoleRequest m_request;
};

}  // namespace network_message_processor_impl
