/*
 * Reuses the user-and-room body, user id first, under a separate message type for the removal,
 * with a response that adds no fields.
 */
#pragma once

#include "UserAndRoomRequestOf.h"

namespace client_server_protocol {

class RemoveUserFromPublicRoomRequest : public UserAndRoomRequestOf<RemoveUserFromPublicRoomRequest>
{
public:
    RemoveUserFromPublicRoomRequest() = default;
    using UserAndRoomRequestOf::UserAndRoomRequestOf;
};

class RemoveUserFromPublicRoomResponse : public SimpleResponseOf<RemoveUserFromPublicRoomResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
