#pragma once

#include "RoomFlagRequestOf.h"

namespace client_server_protocol {

// Whether new users of the server are added to the room (the room's m_autoAddNewUsersToThisRoom).
class SetAutoAddNewUsersToRoomRequest : public RoomFlagRequestOf<SetAutoAddNewUsersToRoomRequest, FlagReading::Required>
{
public:
    static constexpr const char* flagLabel = "m_autoAddNewUsersToRoom";

    SetAutoAddNewUsersToRoomRequest() = default;
    using RoomFlagRequestOf::RoomFlagRequestOf;

    bool autoAddNewUsersToRoom() const { return flag(); }
};

class SetAutoAddNewUsersToRoomResponse : public SimpleResponseOf<SetAutoAddNewUsersToRoomResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
