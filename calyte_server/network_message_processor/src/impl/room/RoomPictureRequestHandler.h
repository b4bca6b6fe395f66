#pragma once

#include "RoomPictureRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The room's picture when it differs from the client's copy (by its last-modified time).
class RoomPictureRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit RoomPictureRequestHandler(const client_server_protocol::RoomPictureRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::RoomPictureRequest m_request;
};

}  // namespace network_message_processor_impl
