/*
 * Declares the read side of the self-registration options; the set handler is its counterpart.
 */
#pragma once

#include "UserSelfRegistrationOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The stored self-registration options.
class UserSelfRegistrationOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UserSelfRegistrationOptionsRequestHandler(const client_server_protocol::UserSelfRegistrationOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    // Kept as a copy, since handle() needs the request's id for the answer after the constructor
    // has returned.
    const client_server_protocol::UserSelfRegistrationOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
