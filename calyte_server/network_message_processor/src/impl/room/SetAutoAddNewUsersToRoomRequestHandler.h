#pragma once

#include "SetAutoAddNewUsersToRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Whether new users of the server join the room; nothing is written when the flag has the value.
class SetAutoAddNewUsersToRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetAutoAddNewUsersToRoomRequestHandler(
        const client_server_protocol::SetAutoAddNewUsersToRoomRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetAutoAddNewUsersToRoomRequest m_request;
};

}  // namespace network_message_processor_impl
