#pragma once

#include "ClonePublicRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// A new public room with the members of another and their own settings, the requester moderator of
// it; the room's own settings start from the defaults.
class ClonePublicRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ClonePublicRoomRequestHandler(const client_server_protocol::ClonePublicRoomRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::ClonePublicRoomRequest m_request;
};

}  // namespace network_message_processor_impl
