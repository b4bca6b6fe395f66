#pragma once

#include "SearchUserRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// At most ten users matching the phrase, best match first, as the requester may see them.
class SearchUserRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SearchUserRequestHandler(const client_server_protocol::SearchUserRequest& request);

    client_server_protocol::Response* handle() override;

    static constexpr int MaxFoundUsers = 10;

private:
    const client_server_protocol::SearchUserRequest m_request;
};

}  // namespace network_message_processor_impl
