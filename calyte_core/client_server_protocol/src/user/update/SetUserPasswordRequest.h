#pragma once

#include "MessageBody.h"
#include "UserIdOf.h"

namespace client_server_protocol {

// Sets a new password; a requester who is no administrator states the current one as well.
class SetUserPasswordRequest : public RequestOf<SetUserPasswordRequest, RequestText::WithoutRequestId>
{
public:
    SetUserPasswordRequest() = default;
    SetUserPasswordRequest(int requestId, qint64 userId, const QString& currentPassword, const QString& newPassword)
        : RequestOf(requestId)
        , m_userId(userId)
        , m_currentPassword(currentPassword)
        , m_newPassword(newPassword)
    {
    }

    qint64 userId() const { return m_userId; }
    const QString& currentPassword() const { return m_currentPassword; }
    const QString& newPassword() const { return m_newPassword; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_currentPassword).password(".length()"),
                           CALYTE_ITEM(m_newPassword).password(".length()"));
    }

private:
    qint64 m_userId = 0;
    QString m_currentPassword;
    QString m_newPassword;
};

// Echoes the user id, also with an error.
class SetUserPasswordResponse : public UserIdOf<ResponseOf<SetUserPasswordResponse>>
{
public:
    SetUserPasswordResponse() = default;
    SetUserPasswordResponse(int requestId, const ResponseError& error, qint64 userId)
        : UserIdOf(userId, requestId, error)
    {
    }
};

}  // namespace client_server_protocol
