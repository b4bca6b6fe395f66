/*
 * Fills the members that body() declares; the signing flag has to be given here, whereas a body of
 * fewer than six items reads it as true.
 */
#include "LoginRequest.h"

namespace client_server_protocol {

LoginRequest::LoginRequest(int requestId, const QString& userName, const QString& password, ClientType clientType,
                           const QString& clientDeviceToken, bool isClientSignedByProductionCertificate)
    : RequestOf(requestId)
    , m_userName(userName)
    , m_password(password)
    , m_clientType(clientType)
    , m_clientDeviceToken(clientDeviceToken)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
{
}

}  // namespace client_server_protocol
