/*
 * Holds the request that sets the status of one user account, and its plain response.
 */
#pragma once

#include "MessageBody.h"
#include "UserStatus.h"

namespace client_server_protocol {

// Sets the account status; an unknown number reads as Suspended.
class SetUserStatusRequest : public RequestOf<SetUserStatusRequest, RequestText::WithoutRequestId>
{
public:
    SetUserStatusRequest() = default;
    SetUserStatusRequest(int requestId, qint64 userId, UserStatus userStatus)
        : RequestOf(requestId)
        , m_userId(userId)
        , m_userStatus(userStatus)
    {
    }

    qint64 userId() const { return m_userId; }
    UserStatus userStatus() const { return m_userStatus; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_userStatus)); }

private:
    qint64 m_userId = 0;
    // Active applies to a request that was not filled; it is not the fallback for reading, where
    // an unknown number gives Suspended.
    UserStatus m_userStatus = UserStatus::Active;
};

class SetUserStatusResponse : public SimpleResponseOf<SetUserStatusResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
