#pragma once

#include "UserSessionInfoEvent.h"

namespace client_server_protocol {

// Sent to every connection of the user when one of the user's sessions has been created.
class UserSessionCreatedEvent : public UserSessionInfoEventOf<UserSessionCreatedEvent>
{
public:
    UserSessionCreatedEvent() = default;
    explicit UserSessionCreatedEvent(const UserSessionInfo& userSessionInfo)
        : UserSessionInfoEventOf(userSessionInfo)
    {
    }
};

}  // namespace client_server_protocol
