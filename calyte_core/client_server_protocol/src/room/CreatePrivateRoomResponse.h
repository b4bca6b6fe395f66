#pragma once

#include "CreatedRoomResponseOf.h"

namespace client_server_protocol {

// Older peers may leave out the room id.
class CreatePrivateRoomResponse
    : public CreatedRoomResponseOf<CreatePrivateRoomResponse, CreatedRoomIdReading::WhenReadable>
{
public:
    CreatePrivateRoomResponse() = default;
    using CreatedRoomResponseOf::CreatedRoomResponseOf;
};

}  // namespace client_server_protocol
