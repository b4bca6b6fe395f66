#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for a user's picture unless it was last modified at the time of the copy the client holds.
class UserPictureRequest : public RequestOf<UserPictureRequest>
{
public:
    UserPictureRequest() = default;
    UserPictureRequest(int requestId, qint64 userId, qint64 userPictureLastModifiedUtcMillis)
        : RequestOf(requestId)
        , m_userId(userId)
        , m_userPictureLastModifiedUtcMillis(userPictureLastModifiedUtcMillis)
    {
    }

    qint64 userId() const { return m_userId; }
    qint64 userPictureLastModifiedUtcMillis() const { return m_userPictureLastModifiedUtcMillis; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_userPictureLastModifiedUtcMillis)); }

private:
    qint64 m_userId = 0;
    qint64 m_userPictureLastModifiedUtcMillis = 0;
};

}  // namespace client_server_protocol
