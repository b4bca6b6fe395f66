#pragma once

#include "CreatePrivateRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The requester's private room with another user: a new one, or the existing one re-opened when the
// requester has archived it. Room id 0 without error when the engine made none.
class CreatePrivateRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit CreatePrivateRoomRequestHandler(const client_server_protocol::CreatePrivateRoomRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::CreatePrivateRoomRequest m_request;
};

}  // namespace network_message_processor_impl
