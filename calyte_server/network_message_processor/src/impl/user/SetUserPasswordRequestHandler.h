#pragma once

#include "PasswordHashingRequestHandler.h"
#include "SetUserPasswordRequest.h"

namespace network_message_processor_impl {

// Sets a new password and clears the forced change. A requester who is no administrator must
// state the current password, which is verified against the stored salted hash. Whether he may
// change this user's password at all is the permission rule's.
class SetUserPasswordRequestHandler : public PasswordHashingRequestHandler
{
    Q_OBJECT

public:
    explicit SetUserPasswordRequestHandler(const client_server_protocol::SetUserPasswordRequest& request);

protected:
    void proceed() override;

private:
    void answer(const QString& errorText);

    const client_server_protocol::SetUserPasswordRequest m_request;
};

}  // namespace network_message_processor_impl
