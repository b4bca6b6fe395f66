#pragma once

#include "AddUserToPublicRoomsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Makes a user a member of several public rooms, in ascending room id order; the answer lists every
// room id requested.
class AddUserToPublicRoomsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AddUserToPublicRoomsRequestHandler(const client_server_protocol::AddUserToPublicRoomsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::AddUserToPublicRoomsRequest m_request;
};

}  // namespace network_message_processor_impl
