/*
 * Carries the outcome of a login along with the session id and user id that the client gets from
 * it. The status is the only sign of failure in the body, since the error given to the first
 * constructor is not an item.
 */
#pragma once

#include "LoginResponseStatus.h"
#include "MessageBody.h"

namespace client_server_protocol {

// The body carries no error: a refused login reaches the client as UnknownError.
class LoginResponse : public ResponseOf<LoginResponse, ErrorItem::Absent>
{
public:
    LoginResponse() = default;
    LoginResponse(int requestId, const ResponseError& error);
    LoginResponse(int requestId, const LoginResponseStatus& status, const QByteArray& userSessionId, qint64 userId,
                  bool isCloudModeEnabled);

    LoginResponseStatus status() const { return m_status; }
    // Empty on failure.
    const QByteArray& userSessionId() const { return m_userSessionId; }
    // -1 on failure.
    qint64 userId() const { return m_userId; }
    bool isCloudModeEnabled() const { return m_isCloudModeEnabled; }

    static auto body()
    {
        // A body may end after the session id; the user id then reads as -1.
        return declareBody(CALYTE_ITEM(m_status), CALYTE_ITEM(m_userSessionId).secret(),
                           CALYTE_ITEM(m_userId).optional(-1), CALYTE_ITEM(m_isCloudModeEnabled).optional());
    }

private:
    // Must not start as Success, or a refusal built from an error would be sent as a successful
    // login.
    LoginResponseStatus m_status = LoginResponseStatus::UnknownError;
    QByteArray m_userSessionId;
    qint64 m_userId = 0;
    bool m_isCloudModeEnabled = false;
};

}  // namespace client_server_protocol
