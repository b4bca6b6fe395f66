/*
 * Carries a complete self-registration record to be stored and pairs it with a plain confirmation.
 * The confirmation brings no record back, so stored values are read through the family's separate
 * request and response.
 */
#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// Self-registration options to be stored as sent.
class SetUserSelfRegistrationOptionsRequest
    : public SetServerOptionsRequestOf<SetUserSelfRegistrationOptionsRequest, UserSelfRegistrationOptionsItem>
{
public:
    using SetRecordRequestOf::SetRecordRequestOf;

    const UserSelfRegistrationOptions& userSelfRegistrationOptions() const { return record(); }
};

class SetUserSelfRegistrationOptionsResponse : public SimpleResponseOf<SetUserSelfRegistrationOptionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
