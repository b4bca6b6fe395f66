#pragma once

#include "SetRoomPinnedRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Pins the room for the requester or unpins it; either way it leaves the archive.
class SetRoomPinnedRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetRoomPinnedRequestHandler(const client_server_protocol::SetRoomPinnedRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetRoomPinnedRequest m_request;
};

}  // namespace network_message_processor_impl
