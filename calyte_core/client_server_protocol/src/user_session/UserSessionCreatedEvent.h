#pragma once

#include "UserSessionInfoOf.h"

namespace client_server_protocol {

// Sent to every connection of the user when one of the user's sessions has been created.
class UserSessionCreatedEvent : public UserSessionInfoOf<NetworkMessageOf<UserSessionCreatedEvent>>
{
public:
    UserSessionCreatedEvent() = default;
    explicit UserSessionCreatedEvent(const UserSessionInfo& userSessionInfo)
        : UserSessionInfoOf(userSessionInfo, NotNull())
    {
    }
};

}  // namespace client_server_protocol
