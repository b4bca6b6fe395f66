#pragma once

#include "SetPersonalRoomPermissionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Replaces a member's personal rights in a room; the member's flags stay.
class SetPersonalRoomPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetPersonalRoomPermissionsRequestHandler(
        const client_server_protocol::SetPersonalRoomPermissionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetPersonalRoomPermissionsRequest m_request;
};

}  // namespace network_message_processor_impl
