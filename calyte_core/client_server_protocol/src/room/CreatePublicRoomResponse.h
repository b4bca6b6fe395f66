/*
 * Answers the creation of a public room through the inherited id and error constructors.
 */
#pragma once

#include "CreatedRoomResponseOf.h"

namespace client_server_protocol {

class CreatePublicRoomResponse : public CreatedRoomResponseOf<CreatePublicRoomResponse>
{
public:
    // Declared here because inheriting constructors does not bring in the base's default one.
    CreatePublicRoomResponse() = default;
    using CreatedRoomResponseOf::CreatedRoomResponseOf;
};

}  // namespace client_server_protocol
