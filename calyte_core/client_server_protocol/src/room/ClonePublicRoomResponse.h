#pragma once

#include "CreatedRoomResponseOf.h"

namespace client_server_protocol {

// Has the error constructor, though a refused clone request gets no response.
class ClonePublicRoomResponse : public CreatedRoomResponseOf<ClonePublicRoomResponse>
{
public:
    ClonePublicRoomResponse() = default;
    using CreatedRoomResponseOf::CreatedRoomResponseOf;
};

}  // namespace client_server_protocol
