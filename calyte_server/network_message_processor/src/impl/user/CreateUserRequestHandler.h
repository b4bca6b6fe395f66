#pragma once

#include "CreateUserRequest.h"
#include "PasswordHashingRequestHandler.h"

namespace network_message_processor_impl {

// An administrator creates an active account that is no administrator, under the name exactly as
// sent. The name and the password are checked again after the hash is made on the pool.
class CreateUserRequestHandler : public PasswordHashingRequestHandler
{
    Q_OBJECT

public:
    explicit CreateUserRequestHandler(const client_server_protocol::CreateUserRequest& request);

protected:
    void proceed() override;

private:
    void answer(const QString& errorText);

    const client_server_protocol::CreateUserRequest m_request;
};

}  // namespace network_message_processor_impl
