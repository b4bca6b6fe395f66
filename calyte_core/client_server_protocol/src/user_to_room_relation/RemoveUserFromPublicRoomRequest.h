#pragma once

#include "UserAndRoomRequest.h"

namespace client_server_protocol {

class RemoveUserFromPublicRoomRequest : public UserAndRoomRequestOf<RemoveUserFromPublicRoomRequest>
{
public:
    RemoveUserFromPublicRoomRequest() = default;
    RemoveUserFromPublicRoomRequest(int requestId, qint64 userId, qint64 roomId)
        : UserAndRoomRequestOf(requestId, userId, roomId)
    {
    }
};

class RemoveUserFromPublicRoomResponse : public SimpleResponseOf<RemoveUserFromPublicRoomResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
