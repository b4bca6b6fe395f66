#pragma once

#include "ClientType.h"
#include "MessageBody.h"

namespace client_server_protocol {

// User name and password, before the connection belongs to a session; also built by the Web API's
// login route.
class LoginRequest : public RequestOf<LoginRequest>
{
public:
    LoginRequest() = default;
    LoginRequest(int requestId, const QString& userName, const QString& password, ClientType clientType,
                 const QString& clientDeviceToken, bool isClientSignedByProductionCertificate);

    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    ClientType clientType() const { return m_clientType; }
    // The device's push token.
    const QString& clientDeviceToken() const { return m_clientDeviceToken; }
    bool isClientSignedByProductionCertificate() const { return m_isClientSignedByProductionCertificate; }

    // Older clients send neither the client type and token (read at 5 items, so 4 read as 3) nor
    // the signing flag (read at 6 items, true when absent).
    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_userName), CALYTE_ITEM(m_password).password(),
                           CALYTE_ITEM(m_clientType).whenListHasAtLeast(5),
                           CALYTE_ITEM(m_clientDeviceToken).secret().whenListHasAtLeast(5),
                           CALYTE_ITEM(m_isClientSignedByProductionCertificate).whenListHasAtLeast(6, true));
    }

private:
    QString m_userName;
    QString m_password;
    ClientType m_clientType;
    QString m_clientDeviceToken;
    bool m_isClientSignedByProductionCertificate = false;
};

}  // namespace client_server_protocol
