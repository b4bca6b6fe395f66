#pragma once

#include "RenewWebApiAccessTokenRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// A fresh Web API access token for the target user, replacing the earlier one. The server keeps
// only the token's SHA-1 digest; the token itself leaves in the answer only and is never logged.
class RenewWebApiAccessTokenRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit RenewWebApiAccessTokenRequestHandler(const client_server_protocol::RenewWebApiAccessTokenRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::RenewWebApiAccessTokenRequest m_request;
};

}  // namespace network_message_processor_impl
