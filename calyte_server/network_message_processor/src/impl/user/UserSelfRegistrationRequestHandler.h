#pragma once

#include "PasswordHashingRequestHandler.h"
#include "UserSelfRegistrationError.h"
#include "UserSelfRegistrationRequest.h"


namespace network_message_processor_impl {

// Before any login: creates an Active account without administrator rights when
// self-registration is on, name and password pass their rules and, when verification is
// required, the pending verification of the name holds the sent address and code; that address
// becomes the account's only one. The password is hashed on the thread pool, and the checks run
// again once it is done (another request may have taken the name meanwhile).
class UserSelfRegistrationRequestHandler : public PasswordHashingRequestHandler
{
    Q_OBJECT

public:
    explicit UserSelfRegistrationRequestHandler(const client_server_protocol::UserSelfRegistrationRequest& request);

protected:
    void proceed() override;

private:
    void answer(const UserSelfRegistrationError& error);

    const client_server_protocol::UserSelfRegistrationRequest m_request;
};

}  // namespace network_message_processor_impl
