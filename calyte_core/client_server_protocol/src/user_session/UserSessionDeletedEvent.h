#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Sent to every connection of the user when one of the user's sessions is about to be destroyed.
class UserSessionDeletedEvent : public NetworkMessageOf<UserSessionDeletedEvent>
{
public:
    UserSessionDeletedEvent() = default;
    explicit UserSessionDeletedEvent(const QByteArray& userSessionIdHash)
        : NetworkMessageOf(NotNull())
        , m_userSessionIdHash(userSessionIdHash)
    {
    }

    const QByteArray& userSessionIdHash() const { return m_userSessionIdHash; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userSessionIdHash)); }

private:
    QByteArray m_userSessionIdHash;
};

}  // namespace client_server_protocol
