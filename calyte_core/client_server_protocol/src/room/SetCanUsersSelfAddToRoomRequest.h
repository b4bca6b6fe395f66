/*
 * Sets one room flag through the shared room flag body, which supplies the room id, the flag and
 * their wire form. This class adds only the label and a named accessor.
 */
#pragma once

#include "RoomFlagRequestOf.h"

namespace client_server_protocol {

// Whether users may add themselves to the room (m_canUserSelfAddToThisRoom).
class SetCanUsersSelfAddToRoomRequest : public RoomFlagRequestOf<SetCanUsersSelfAddToRoomRequest, FlagReading::Required>
{
public:
    // The base's body() reads this through Derived, so it must stay public and static.
    static constexpr const char* flagLabel = "m_canUsersSelfAddToRoom";

    SetCanUsersSelfAddToRoomRequest() = default;
    using RoomFlagRequestOf::RoomFlagRequestOf;

    // Gives the base's protected flag() a public name.
    bool canUsersSelfAddToRoom() const { return flag(); }
};

class SetCanUsersSelfAddToRoomResponse : public SimpleResponseOf<SetCanUsersSelfAddToRoomResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
