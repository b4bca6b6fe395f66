/*
 * Declares a handler that is built from one request and answers it in handle().
 */
#pragma once

#include "RemoveUserFromPublicRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Ends a user's membership in a public room.
class RemoveUserFromPublicRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit RemoveUserFromPublicRoomRequestHandler(
        const client_server_protocol::RemoveUserFromPublicRoomRequest& request);

    client_server_protocol::Response* handle() override;

private:
    // Held by value, so the handler does not depend on the caller's object staying alive.
    const client_server_protocol::RemoveUserFromPublicRoomRequest m_request;
};

}  // namespace network_message_processor_impl
