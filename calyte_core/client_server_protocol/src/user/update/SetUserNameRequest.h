/*
 * Holds the request that gives a user a new name, and the response, which takes its user id field
 * and body() from UserIdOf.
 */
#pragma once

#include "MessageBody.h"
#include "UserIdOf.h"

namespace client_server_protocol {

// An administrator renames an account.
class SetUserNameRequest : public RequestOf<SetUserNameRequest, RequestText::WithoutRequestId>
{
public:
    SetUserNameRequest() = default;
    SetUserNameRequest(int requestId, qint64 userId, const QString& userName)
        : RequestOf(requestId)
        , m_userId(userId)
        , m_userName(userName)
    {
    }

    qint64 userId() const { return m_userId; }
    const QString& userName() const { return m_userName; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_userName)); }

private:
    qint64 m_userId = 0;
    QString m_userName;
};

// Echoes the user id, also with an error.
class SetUserNameResponse : public UserIdOf<ResponseOf<SetUserNameResponse>>
{
public:
    SetUserNameResponse() = default;
    // UserIdOf wants the user id first and forwards the rest to ResponseOf, hence the changed
    // order. Both ids are integers, so a swap could go unnoticed.
    SetUserNameResponse(int requestId, const ResponseError& error, qint64 userId)
        : UserIdOf(userId, requestId, error)
    {
    }
};

}  // namespace client_server_protocol
