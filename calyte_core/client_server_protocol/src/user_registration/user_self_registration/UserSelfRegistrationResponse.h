#pragma once

#include "MessageBody.h"
#include "UserSelfRegistrationError.h"

namespace client_server_protocol {

// NoError or why the account was not created. No error item; the null object holds NoError, so
// only isNull() tells a malformed body from a success.
class UserSelfRegistrationResponse : public ResponseOf<UserSelfRegistrationResponse, ErrorItem::Absent>
{
public:
    UserSelfRegistrationResponse() = default;
    UserSelfRegistrationResponse(int requestId, UserSelfRegistrationError userSelfRegistrationError)
        : ResponseOf(requestId, ResponseError())
        , m_userSelfRegistrationError(userSelfRegistrationError)
    {
    }

    UserSelfRegistrationError userSelfRegistrationError() const { return m_userSelfRegistrationError; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userSelfRegistrationError)); }

private:
    UserSelfRegistrationError m_userSelfRegistrationError = UserSelfRegistrationError::NoError;
};

}  // namespace client_server_protocol
