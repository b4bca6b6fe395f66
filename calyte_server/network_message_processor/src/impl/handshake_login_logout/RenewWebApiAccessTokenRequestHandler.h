#pragma once

#include "RenewWebApiAccessTokenRequest.h"
#include "RequestHandlerOf.h"

namespace network_message_processor_impl {

// A fresh Web API access token for the target user, replacing the earlier one. The server keeps
// only the token's SHA-1 digest; the token itself leaves in the answer only and is never logged.
class RenewWebApiAccessTokenRequestHandler
    : public RequestHandlerOf<client_server_protocol::RenewWebApiAccessTokenRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    client_server_protocol::Response* handle() override;
};

}  // namespace network_message_processor_impl
