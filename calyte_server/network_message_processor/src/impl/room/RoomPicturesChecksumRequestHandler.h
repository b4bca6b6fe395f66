#pragma once

#include "RoomPicturesChecksumRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The checksum over the pictures of the requester's rooms.
class RoomPicturesChecksumRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit RoomPicturesChecksumRequestHandler(const client_server_protocol::RoomPicturesChecksumRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::RoomPicturesChecksumRequest m_request;
};

}  // namespace network_message_processor_impl
