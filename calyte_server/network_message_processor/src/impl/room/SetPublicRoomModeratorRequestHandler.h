#pragma once

#include "SetPublicRoomModeratorRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Gives a member of a public room the moderator role or takes it.
class SetPublicRoomModeratorRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetPublicRoomModeratorRequestHandler(const client_server_protocol::SetPublicRoomModeratorRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetPublicRoomModeratorRequest m_request;
};

}  // namespace network_message_processor_impl
