#pragma once

#include "RequestHandler.h"
#include "UserSelfRegistrationRequirementsRequest.h"

namespace network_message_processor_impl {

// Before any login: the two switches of the stored self-registration options.
class UserSelfRegistrationRequirementsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UserSelfRegistrationRequirementsRequestHandler(
        const client_server_protocol::UserSelfRegistrationRequirementsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::UserSelfRegistrationRequirementsRequest m_request;
};

}  // namespace network_message_processor_impl
