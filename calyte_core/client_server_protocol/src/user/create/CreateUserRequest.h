#pragma once

#include "MessageBody.h"
#include "UserProperties.h"

namespace client_server_protocol {

// An administrator creates an account; the Web API builds the same request. The profile is read
// only from a fourth item that is a ByteArray: none, or one of another type, gives the default
// profile and the body stays good.
class CreateUserRequest : public RequestOf<CreateUserRequest, RequestText::WithoutRequestId>
{
public:
    CreateUserRequest() = default;
    CreateUserRequest(int requestId, const QString& userName, const QString& password,
                      const UserProperties& userProperties)
        : RequestOf(requestId)
        , m_userName(userName)
        , m_password(password)
        , m_userProperties(userProperties)
    {
    }

    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    const UserProperties& userProperties() const { return m_userProperties; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_userName), CALYTE_ITEM(m_password).password(".length()"),
                           CALYTE_ITEM(m_userProperties).whenReadable());
    }

private:
    QString m_userName;
    QString m_password;
    UserProperties m_userProperties;
};

}  // namespace client_server_protocol
