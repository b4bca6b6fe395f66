#pragma once

#include "RoomFlagRequestOf.h"

namespace client_server_protocol {

// The requester mutes the room's notifications (true) or turns them on again. A body of two items,
// or of four or more, means false.
class SetRoomNotificationsMutedRequest
    : public RoomFlagRequestOf<SetRoomNotificationsMutedRequest, FlagReading::OnlyAtExactlyThreeItems>
{
public:
    static constexpr const char* flagLabel = "m_isRoomNotificationsMuted";

    SetRoomNotificationsMutedRequest() = default;
    using RoomFlagRequestOf::RoomFlagRequestOf;

    bool isRoomNotificationsMuted() const { return flag(); }
};

class SetRoomNotificationsMutedResponse : public SimpleResponseOf<SetRoomNotificationsMutedResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
