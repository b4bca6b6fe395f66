#pragma once

#include "SetIssueAssigneesRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Replaces a message's issue assignees; the message becomes unread for everybody but the
// requester.
class SetIssueAssigneesRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetIssueAssigneesRequestHandler(const client_server_protocol::SetIssueAssigneesRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetIssueAssigneesRequest m_request;
};

}  // namespace network_message_processor_impl
