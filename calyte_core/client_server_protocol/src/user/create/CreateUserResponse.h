#pragma once

#include "MessageBody.h"
#include "User.h"
#include "UserSerializer.h"

namespace client_server_protocol {

// The account as stored, or a null user with the error of the check that failed.
class CreateUserResponse : public ResponseOf<CreateUserResponse>
{
public:
    CreateUserResponse() = default;
    CreateUserResponse(int requestId, const ResponseError& error, const User& createdUser)
        : ResponseOf(requestId, error)
        , m_createdUser(createdUser)
    {
    }

    const User& createdUser() const { return m_createdUser; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::UserSerializer>, m_createdUser));
    }

private:
    User m_createdUser;
};

}  // namespace client_server_protocol
