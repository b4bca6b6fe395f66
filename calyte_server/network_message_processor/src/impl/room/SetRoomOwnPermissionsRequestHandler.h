#pragma once

#include "SetSpecificRoomPermissionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Replaces a room's own rights, which hold there over the basic ones; written even when they are
// the same.
class SetSpecificRoomPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetSpecificRoomPermissionsRequestHandler(
        const client_server_protocol::SetSpecificRoomPermissionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetSpecificRoomPermissionsRequest m_request;
};

}  // namespace network_message_processor_impl
