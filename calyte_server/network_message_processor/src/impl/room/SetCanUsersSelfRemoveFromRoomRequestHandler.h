#pragma once

#include "SetCanUsersSelfRemoveFromRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Whether users may leave the room themselves; nothing is written when the flag has the value.
class SetCanUsersSelfRemoveFromRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetCanUsersSelfRemoveFromRoomRequestHandler(
        const client_server_protocol::SetCanUsersSelfRemoveFromRoomRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetCanUsersSelfRemoveFromRoomRequest m_request;
};

}  // namespace network_message_processor_impl
