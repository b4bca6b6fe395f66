#pragma once

#include "RoomsByRoomIdsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The asked rooms of which the requester is a member, with all their memberships; other rooms
// are left out without an error.
class RoomsByRoomIdsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit RoomsByRoomIdsRequestHandler(const client_server_protocol::RoomsByRoomIdsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::RoomsByRoomIdsRequest m_request;
};

}  // namespace network_message_processor_impl
