#pragma once

#include "SetRoomPictureRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Stores a room's picture; empty picture data removes it.
class SetRoomPictureRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetRoomPictureRequestHandler(const client_server_protocol::SetRoomPictureRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetRoomPictureRequest m_request;
};

}  // namespace network_message_processor_impl
