#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// The self-registration options after a change. The server announces such a change to nobody;
// the class reads and writes the message only.
class UserSelfRegistrationOptionsChangedEvent
    : public ServerOptionsChangedEventOf<UserSelfRegistrationOptionsChangedEvent, UserSelfRegistrationOptionsItem>
{
public:
    using RecordChangedEventOf::RecordChangedEventOf;

    const UserSelfRegistrationOptions& userSelfRegistrationOptions() const { return record(); }
};

}  // namespace client_server_protocol
