#pragma once

#include "UserSessionInfoEvent.h"

namespace client_server_protocol {

// Sent to every connection of the user when a connection was bound to one of the user's sessions
// or its last connection is going away.
class UserSessionInfoChangedEvent : public UserSessionInfoEventOf<UserSessionInfoChangedEvent>
{
public:
    UserSessionInfoChangedEvent() = default;
    explicit UserSessionInfoChangedEvent(const UserSessionInfo& userSessionInfo)
        : UserSessionInfoEventOf(userSessionInfo)
    {
    }
};

}  // namespace client_server_protocol
