#pragma once

#include "RenamePublicRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Renames a room; the name is stored as it was sent.
class RenamePublicRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit RenamePublicRoomRequestHandler(const client_server_protocol::RenamePublicRoomRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::RenamePublicRoomRequest m_request;
};

}  // namespace network_message_processor_impl
