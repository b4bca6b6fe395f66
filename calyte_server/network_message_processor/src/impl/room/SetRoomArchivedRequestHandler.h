#pragma once

#include "SetRoomArchivedRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Archives the room for the requester or takes it out of the archive; either way it is unpinned.
class SetRoomArchivedRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetRoomArchivedRequestHandler(const client_server_protocol::SetRoomArchivedRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetRoomArchivedRequest m_request;
};

}  // namespace network_message_processor_impl
