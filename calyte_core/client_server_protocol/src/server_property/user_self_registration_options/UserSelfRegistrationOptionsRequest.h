#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// An administrator asks for the stored self-registration options.
class UserSelfRegistrationOptionsRequest : public SimpleRequestOf<UserSelfRegistrationOptionsRequest>
{
public:
    using SimpleRequestOf::SimpleRequestOf;
};

}  // namespace client_server_protocol
