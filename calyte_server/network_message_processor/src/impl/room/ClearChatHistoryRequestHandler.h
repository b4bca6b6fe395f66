#pragma once

#include "ClearChatHistoryRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Answers at once and clears the room's top-level messages of the request's time range, with their
// comments, 100 ms later on the main thread (nothing when the server has gone by then).
class ClearChatHistoryRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ClearChatHistoryRequestHandler(const client_server_protocol::ClearChatHistoryRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::ClearChatHistoryRequest m_request;
};

}  // namespace network_message_processor_impl
