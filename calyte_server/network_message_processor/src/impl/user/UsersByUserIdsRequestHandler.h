#pragma once

#include "UsersByUserIdsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The users of the ids that exist, as the requester may see them (UserListPrivacy).
class UsersByUserIdsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UsersByUserIdsRequestHandler(const client_server_protocol::UsersByUserIdsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::UsersByUserIdsRequest m_request;
};

}  // namespace network_message_processor_impl
