#pragma once

#include "TextMessagesInRoomRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// One page of a room's main thread or of one discussion, before or after a boundary message,
// with the messages' attachments and comment counts. Answers within startAndDeleteLater().
class TextMessagesInRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TextMessagesInRoomRequestHandler(const client_server_protocol::TextMessagesInRoomRequest& request);

    void startAndDeleteLater() override;

private:
    const client_server_protocol::TextMessagesInRoomRequest m_request;
};

}  // namespace network_message_processor_impl
