#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks whether self-registration is enabled and whether it needs a verified e-mail address.
class UserSelfRegistrationRequirementsRequest : public RequestOf<UserSelfRegistrationRequirementsRequest>
{
public:
    UserSelfRegistrationRequirementsRequest() = default;
    explicit UserSelfRegistrationRequirementsRequest(int requestId)
        : RequestOf(requestId)
    {
    }
};

}  // namespace client_server_protocol
