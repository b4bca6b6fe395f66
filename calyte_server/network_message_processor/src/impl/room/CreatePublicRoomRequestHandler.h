#pragma once

#include "CreatePublicRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// A public room of the trimmed name, the requester its moderator; the room is read back before the
// answer names it.
class CreatePublicRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit CreatePublicRoomRequestHandler(const client_server_protocol::CreatePublicRoomRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::CreatePublicRoomRequest m_request;
};

}  // namespace network_message_processor_impl
