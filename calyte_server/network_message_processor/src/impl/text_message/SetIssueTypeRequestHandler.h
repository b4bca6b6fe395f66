#pragma once

#include "SetIssueTypeRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Sets a message's issue type; the message becomes unread for everybody but the requester.
class SetIssueTypeRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetIssueTypeRequestHandler(const client_server_protocol::SetIssueTypeRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetIssueTypeRequest m_request;
};

}  // namespace network_message_processor_impl
