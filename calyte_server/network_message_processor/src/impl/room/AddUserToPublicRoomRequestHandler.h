#pragma once

#include "AddUserToPublicRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Makes a user a member of a public room with default settings.
class AddUserToPublicRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AddUserToPublicRoomRequestHandler(const client_server_protocol::AddUserToPublicRoomRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::AddUserToPublicRoomRequest m_request;
};

}  // namespace network_message_processor_impl
