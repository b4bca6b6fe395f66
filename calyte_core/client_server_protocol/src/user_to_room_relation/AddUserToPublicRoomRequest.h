/*
 * Puts the shared user-and-room body under its own message type for adding the user, paired with a
 * response that adds no fields.
 */
#pragma once

#include "UserAndRoomRequestOf.h"

namespace client_server_protocol {

class AddUserToPublicRoomRequest : public UserAndRoomRequestOf<AddUserToPublicRoomRequest>
{
public:
    AddUserToPublicRoomRequest() = default;
    using UserAndRoomRequestOf::UserAndRoomRequestOf;
};

class AddUserToPublicRoomResponse : public SimpleResponseOf<AddUserToPublicRoomResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
