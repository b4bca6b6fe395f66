#pragma once

#include "SetUserIntercomSummaryRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The requester's session declares where it listens, talks, watches and streams camera video;
// rooms without the matching intercom right are dropped silently.
class SetUserIntercomSummaryRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserIntercomSummaryRequestHandler(const client_server_protocol::SetUserIntercomSummaryRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetUserIntercomSummaryRequest m_request;
};

}  // namespace network_message_processor_impl
