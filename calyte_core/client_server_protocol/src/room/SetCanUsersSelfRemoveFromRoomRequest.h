/*
 * Declares a request that carries one room flag and the response that answers it. The request's
 * accessor only renames the flag() it inherits from RoomFlagRequestOf, and the response adds no
 * members to what SimpleResponseOf supplies.
 */
#pragma once

#include "RoomFlagRequestOf.h"

namespace client_server_protocol {

// Whether users may remove themselves from the room (m_canUserSelfRemoveFromThisRoom).
class SetCanUsersSelfRemoveFromRoomRequest
    : public RoomFlagRequestOf<SetCanUsersSelfRemoveFromRoomRequest, FlagReading::Required>
{
public:
    static constexpr const char* flagLabel = "m_canUsersSelfRemoveFromRoom";

    SetCanUsersSelfRemoveFromRoomRequest() = default;
    using RoomFlagRequestOf::RoomFlagRequestOf;

    bool canUsersSelfRemoveFromRoom() const { return flag(); }
};

class SetCanUsersSelfRemoveFromRoomResponse : public SimpleResponseOf<SetCanUsersSelfRemoveFromRoomResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
