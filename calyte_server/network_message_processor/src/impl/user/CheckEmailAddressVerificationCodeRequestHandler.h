#pragma once

#include "CheckEmailAddressVerificationCodeRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Before any login: whether the pending verification of the user name holds exactly this address
// and code. The entry stays either way.
class CheckEmailAddressVerificationCodeRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit CheckEmailAddressVerificationCodeRequestHandler(
        const client_server_protocol::CheckEmailAddressVerificationCodeRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::CheckEmailAddressVerificationCodeRequest m_request;
};

}  // namespace network_message_processor_impl
