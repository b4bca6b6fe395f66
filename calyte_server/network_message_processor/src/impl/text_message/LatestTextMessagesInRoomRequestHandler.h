#pragma once

#include "LatestTextMessagesInRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The latest messages of a room after a given id, with their attachments. Answers within
// startAndDeleteLater().
class LatestTextMessagesInRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit LatestTextMessagesInRoomRequestHandler(
        const client_server_protocol::LatestTextMessagesInRoomRequest& request);

    void startAndDeleteLater() override;

private:
    const client_server_protocol::LatestTextMessagesInRoomRequest m_request;
};

}  // namespace network_message_processor_impl
