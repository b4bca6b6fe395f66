/*
 * Delivers the self-registration record behind an error item; the base holds both, and the
 * accessor here only gives record() a telling name.
 */
#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored self-registration options.
class UserSelfRegistrationOptionsResponse
    : public ServerOptionsResponseOf<UserSelfRegistrationOptionsResponse, UserSelfRegistrationOptionsItem>
{
public:
    using RecordResponseOf::RecordResponseOf;

    const UserSelfRegistrationOptions& userSelfRegistrationOptions() const { return record(); }
};

}  // namespace client_server_protocol
