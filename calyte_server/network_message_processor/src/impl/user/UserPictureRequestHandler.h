#pragma once

#include "UserPictureRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The user's picture when it differs from the client's copy (by its last-modified time).
class UserPictureRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UserPictureRequestHandler(const client_server_protocol::UserPictureRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::UserPictureRequest m_request;
};

}  // namespace network_message_processor_impl
