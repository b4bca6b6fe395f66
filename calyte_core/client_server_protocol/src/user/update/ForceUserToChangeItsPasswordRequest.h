#pragma once

#include "MessageBody.h"
#include "UserIdOf.h"

namespace client_server_protocol {

// An administrator resets a user's password to a temporary one that the user must change.
class ForceUserToChangeItsPasswordRequest
    : public UserIdOf<RequestOf<ForceUserToChangeItsPasswordRequest, RequestText::WithoutRequestId>>
{
public:
    ForceUserToChangeItsPasswordRequest() = default;
    ForceUserToChangeItsPasswordRequest(int requestId, qint64 userId)
        : UserIdOf(userId, requestId)
    {
    }
};

}  // namespace client_server_protocol
