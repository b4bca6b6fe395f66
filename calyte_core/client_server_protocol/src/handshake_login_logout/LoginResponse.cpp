/*
 * Builds either a refusal from an error or an outcome with its session data.
 */
#include "LoginResponse.h"

namespace client_server_protocol {

// The status keeps its default, UnknownError, and that is what the body carries for the error.
LoginResponse::LoginResponse(int requestId, const ResponseError& error)
    : ResponseOf(requestId, error)
{
}

LoginResponse::LoginResponse(int requestId, const LoginResponseStatus& status, const QByteArray& userSessionId,
                             qint64 userId, bool isCloudModeEnabled)
    : ResponseOf(requestId, ResponseError())
    , m_status(status)
    , m_userSessionId(userSessionId)
    , m_userId(userId)
    , m_isCloudModeEnabled(isCloudModeEnabled)
{
}

}  // namespace client_server_protocol
