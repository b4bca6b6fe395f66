#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the ping scores of the connected sessions of the users sharing a room with the
// requester.
class PingScoresRequest : public RequestOf<PingScoresRequest>
{
public:
    PingScoresRequest() = default;
    explicit PingScoresRequest(int requestId)
        : RequestOf(requestId)
    {
    }
};

}  // namespace client_server_protocol
