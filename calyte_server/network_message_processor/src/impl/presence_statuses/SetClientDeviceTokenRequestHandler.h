#pragma once

#include "SetClientDeviceTokenRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Stores the push token of the requester's session and ends the user's other sessions that
// hold the same, non-empty token (the device logged in again); they end on the next pass of the
// event loop, after this answer has been handed over.
class SetClientDeviceTokenRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetClientDeviceTokenRequestHandler(const client_server_protocol::SetClientDeviceTokenRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetClientDeviceTokenRequest m_request;
};

}  // namespace network_message_processor_impl
