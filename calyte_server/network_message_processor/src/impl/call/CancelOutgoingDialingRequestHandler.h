#pragma once

#include "CancelOutgoingDialingRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The caller gave up dialing: the named callees' devices stop ringing, members or not.
class CancelOutgoingDialingRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit CancelOutgoingDialingRequestHandler(const client_server_protocol::CancelOutgoingDialingRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::CancelOutgoingDialingRequest m_request;
};

}  // namespace network_message_processor_impl
