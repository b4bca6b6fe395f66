#pragma once

#include "SetIssueStatusRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Sets a message's issue status; the message becomes unread for everybody but the requester.
class SetIssueStatusRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetIssueStatusRequestHandler(const client_server_protocol::SetIssueStatusRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetIssueStatusRequest m_request;
};

}  // namespace network_message_processor_impl
