#pragma once

#include "SetRoomNotificationsMutedRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Mutes the room's notifications for the requester or turns them on again.
class SetRoomNotificationsMutedRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetRoomNotificationsMutedRequestHandler(
        const client_server_protocol::SetRoomNotificationsMutedRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetRoomNotificationsMutedRequest m_request;
};

}  // namespace network_message_processor_impl
