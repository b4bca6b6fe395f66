/*
 * Declares the handler that takes new self-registration options and answers from handle() in one
 * step.
 */
#pragma once

#include "SetUserSelfRegistrationOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Stores the sent self-registration options.
class SetUserSelfRegistrationOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserSelfRegistrationOptionsRequestHandler(const client_server_protocol::SetUserSelfRegistrationOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    // A copy held by the handler, so handle() does not depend on how long the constructor's
    // argument lives.
    const client_server_protocol::SetUserSelfRegistrationOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
