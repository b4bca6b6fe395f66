#pragma once

#include "RoomFlagRequest.h"

namespace client_server_protocol {

// Whether users may remove themselves from the room (m_canUserSelfRemoveFromThisRoom).
class SetCanUsersSelfRemoveFromRoomRequest : public RoomFlagRequestOf<SetCanUsersSelfRemoveFromRoomRequest, FlagReading::Required>
{
public:
    static constexpr const char* flagLabel = "m_canUsersSelfRemoveFromRoom";

    SetCanUsersSelfRemoveFromRoomRequest() = default;
    SetCanUsersSelfRemoveFromRoomRequest(int requestId, qint64 roomId, bool canUsersSelfRemoveFromRoom)
        : RoomFlagRequestOf(requestId, roomId, canUsersSelfRemoveFromRoom)
    {
    }

    bool canUsersSelfRemoveFromRoom() const { return flag(); }
};

class SetCanUsersSelfRemoveFromRoomResponse : public SimpleResponseOf<SetCanUsersSelfRemoveFromRoomResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
