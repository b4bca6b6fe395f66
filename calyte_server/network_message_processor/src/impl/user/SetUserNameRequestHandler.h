#pragma once

#include "SetUserNameRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Renames a user, to a valid name that no other account has, exactly as sent.
class SetUserNameRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserNameRequestHandler(const client_server_protocol::SetUserNameRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetUserNameRequest m_request;
};

}  // namespace network_message_processor_impl
