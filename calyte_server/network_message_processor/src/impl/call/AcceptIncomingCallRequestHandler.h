#pragma once

#include "AcceptIncomingCallRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The callee took the call: the caller's devices learn it, and the callee's other devices stop
// ringing.
class AcceptIncomingCallRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AcceptIncomingCallRequestHandler(const client_server_protocol::AcceptIncomingCallRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::AcceptIncomingCallRequest m_request;
};

}  // namespace network_message_processor_impl
