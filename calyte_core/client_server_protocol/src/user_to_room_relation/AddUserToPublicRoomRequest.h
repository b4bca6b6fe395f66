#pragma once

#include "UserAndRoomRequest.h"

namespace client_server_protocol {

class AddUserToPublicRoomRequest : public UserAndRoomRequestOf<AddUserToPublicRoomRequest>
{
public:
    AddUserToPublicRoomRequest() = default;
    AddUserToPublicRoomRequest(int requestId, qint64 userId, qint64 roomId)
        : UserAndRoomRequestOf(requestId, userId, roomId)
    {
    }
};

class AddUserToPublicRoomResponse : public SimpleResponseOf<AddUserToPublicRoomResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
