#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the checksum over the pictures of the rooms the requester belongs to.
class RoomPicturesChecksumRequest : public RequestOf<RoomPicturesChecksumRequest>
{
public:
    RoomPicturesChecksumRequest() = default;
    explicit RoomPicturesChecksumRequest(int requestId)
        : RequestOf(requestId)
    {
    }
};

}  // namespace client_server_protocol
