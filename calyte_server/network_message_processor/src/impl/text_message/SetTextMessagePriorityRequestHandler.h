#pragma once

#include "SetTextMessagePriorityRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Sets a message's priority; the message becomes unread for everybody but the requester.
class SetTextMessagePriorityRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetTextMessagePriorityRequestHandler(const client_server_protocol::SetTextMessagePriorityRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetTextMessagePriorityRequest m_request;
};

}  // namespace network_message_processor_impl
