#pragma once

#include "UserSessionInfosRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The sessions of one user, each by the hash of its id (the permission table admits only the user
// and administrators).
class UserSessionInfosRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UserSessionInfosRequestHandler(const client_server_protocol::UserSessionInfosRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::UserSessionInfosRequest m_request;
};

}  // namespace network_message_processor_impl
