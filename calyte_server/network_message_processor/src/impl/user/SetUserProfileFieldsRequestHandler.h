#pragma once

#include "SetUserProfileFieldsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Replaces the profile fields of a user; the personal rights and the account flags stay. A missing
// user is logged and answered with success.
class SetUserProfileFieldsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserProfileFieldsRequestHandler(const client_server_protocol::SetUserProfileFieldsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetUserProfileFieldsRequest m_request;
};

}  // namespace network_message_processor_impl
