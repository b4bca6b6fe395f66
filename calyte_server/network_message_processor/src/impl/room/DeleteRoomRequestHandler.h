#pragma once

#include "DeleteRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Deletes a room with its messages, attachments, picture and memberships.
class DeleteRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit DeleteRoomRequestHandler(const client_server_protocol::DeleteRoomRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::DeleteRoomRequest m_request;
};

}  // namespace network_message_processor_impl
