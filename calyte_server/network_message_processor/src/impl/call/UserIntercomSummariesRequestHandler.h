#pragma once

#include "UserIntercomSummariesRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The merged intercom summaries of everyone who shares a room with the requester.
class UserIntercomSummariesRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UserIntercomSummariesRequestHandler(const client_server_protocol::UserIntercomSummariesRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::UserIntercomSummariesRequest m_request;
};

}  // namespace network_message_processor_impl
