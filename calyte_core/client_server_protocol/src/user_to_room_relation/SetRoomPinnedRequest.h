#pragma once

#include "RoomFlagRequestOf.h"

namespace client_server_protocol {

// The requester pins the room (true) or unpins it. A body of two items, or of four or more, means
// false.
class SetRoomPinnedRequest : public RoomFlagRequestOf<SetRoomPinnedRequest, FlagReading::OnlyAtExactlyThreeItems>
{
public:
    static constexpr const char* flagLabel = "m_isRoomPinned";

    SetRoomPinnedRequest() = default;
    using RoomFlagRequestOf::RoomFlagRequestOf;

    bool isRoomPinned() const { return flag(); }
};

class SetRoomPinnedResponse : public SimpleResponseOf<SetRoomPinnedResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
