#pragma once

#include "ForceUserToChangeItsPasswordRequest.h"
#include "PasswordHashingRequestHandler.h"

namespace network_message_processor_impl {

// An administrator resets a local account's password to a temporary one (32 upper-case hex
// digits), answered once and stored only as its hash; the user must then change it. Refused while
// the directory server is on.
class ForceUserToChangeItsPasswordRequestHandler : public PasswordHashingRequestHandler
{
    Q_OBJECT

public:
    explicit ForceUserToChangeItsPasswordRequestHandler(
        const client_server_protocol::ForceUserToChangeItsPasswordRequest& request);

protected:
    void proceed() override;

private:
    void answer(const QString& errorText, const QString& temporaryPassword = QString());

    const client_server_protocol::ForceUserToChangeItsPasswordRequest m_request;
    QString m_temporaryPassword;
};

}  // namespace network_message_processor_impl
