#pragma once

#include "UserSessionInfoOf.h"

namespace client_server_protocol {

// Sent to every connection of the user when a connection was bound to one of the user's sessions
// or its last connection is going away.
class UserSessionInfoChangedEvent : public UserSessionInfoOf<NetworkMessageOf<UserSessionInfoChangedEvent>>
{
public:
    UserSessionInfoChangedEvent() = default;
    explicit UserSessionInfoChangedEvent(const UserSessionInfo& userSessionInfo)
        : UserSessionInfoOf(userSessionInfo, NotNull())
    {
    }
};

}  // namespace client_server_protocol
