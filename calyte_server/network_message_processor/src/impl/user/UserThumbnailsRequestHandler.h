#pragma once

#include "UserThumbnailsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Every asked user's thumbnail, empty bytes where there is none.
class UserThumbnailsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UserThumbnailsRequestHandler(const client_server_protocol::UserThumbnailsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::UserThumbnailsRequest m_request;
};

}  // namespace network_message_processor_impl
