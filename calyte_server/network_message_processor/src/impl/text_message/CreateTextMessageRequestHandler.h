#pragma once

#include "CreateTextMessageRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Posts a message or a comment as the requester. A comment's parent must be a stored message of
// the same room; the client's reactions are dropped (they would speak for other users).
class CreateTextMessageRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit CreateTextMessageRequestHandler(const client_server_protocol::CreateTextMessageRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::CreateTextMessageRequest m_request;
};

}  // namespace network_message_processor_impl
