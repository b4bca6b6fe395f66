/*
 * Carries a user id and an expiry time, in UTC milliseconds, as the body of a request; the request
 * id goes to the base class.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for a new Web API access token for a user.
class RenewWebApiAccessTokenRequest : public RequestOf<RenewWebApiAccessTokenRequest>
{
public:
    RenewWebApiAccessTokenRequest() = default;
    RenewWebApiAccessTokenRequest(int requestId, qint64 targetUserId, qint64 expireUtcInMillis)
        : RequestOf(requestId)
        , m_targetUserId(targetUserId)
        , m_expireUtcInMillis(expireUtcInMillis)
    {
    }

    qint64 targetUserId() const { return m_targetUserId; }
    qint64 expireUtcInMillis() const { return m_expireUtcInMillis; }

    static auto body() { return declareBody(CALYTE_ITEM(m_targetUserId), CALYTE_ITEM(m_expireUtcInMillis)); }

private:
    // Both fields are 0 in a default-constructed request, since the class has no setters of its
    // own.
    qint64 m_targetUserId = 0;
    qint64 m_expireUtcInMillis = 0;
};

}  // namespace client_server_protocol
