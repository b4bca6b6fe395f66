#pragma once

#include "UserPicturesChecksumRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The checksums over the pictures of the requester's room-mates and over those of all users.
class UserPicturesChecksumRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UserPicturesChecksumRequestHandler(const client_server_protocol::UserPicturesChecksumRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::UserPicturesChecksumRequest m_request;
};

}  // namespace network_message_processor_impl
