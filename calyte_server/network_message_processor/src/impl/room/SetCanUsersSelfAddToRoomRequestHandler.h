#pragma once

#include "SetCanUsersSelfAddToRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Whether users may join the room themselves; nothing is written when the flag has the value.
class SetCanUsersSelfAddToRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetCanUsersSelfAddToRoomRequestHandler(
        const client_server_protocol::SetCanUsersSelfAddToRoomRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetCanUsersSelfAddToRoomRequest m_request;
};

}  // namespace network_message_processor_impl
