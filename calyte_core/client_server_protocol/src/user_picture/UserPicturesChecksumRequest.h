#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the checksums over the pictures of the users who share a room with the requester and
// over all pictures.
class UserPicturesChecksumRequest : public RequestOf<UserPicturesChecksumRequest>
{
public:
    UserPicturesChecksumRequest() = default;
    explicit UserPicturesChecksumRequest(int requestId)
        : RequestOf(requestId)
    {
    }
};

}  // namespace client_server_protocol
