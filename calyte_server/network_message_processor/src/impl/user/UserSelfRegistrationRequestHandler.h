#pragma once

#include "RequestHandler.h"
#include "UserProperties.h"
#include "UserSelfRegistrationError.h"
#include "UserSelfRegistrationRequest.h"

#include <QString>

namespace network_message_processor_impl {

// Before any login: creates an Active account without administrator rights when
// self-registration is on, name and password pass their rules and, when verification is
// required, the pending verification of the name holds the sent address and code; that address
// becomes the account's only one. The password is hashed on the thread pool.
class UserSelfRegistrationRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UserSelfRegistrationRequestHandler(const client_server_protocol::UserSelfRegistrationRequest& request);

    void startAndDeleteLater() override;

private:
    bool isUserNameValid() const;
    void onPasswordHashed(const QString& passwordHash);
    void answer(const UserSelfRegistrationError& error);

    const client_server_protocol::UserSelfRegistrationRequest m_request;
    UserProperties m_properties;
};

}  // namespace network_message_processor_impl
