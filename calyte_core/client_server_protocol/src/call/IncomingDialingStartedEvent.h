#pragma once

#include "RoomCallerOf.h"

namespace client_server_protocol {

// Rings a callee's session: m_callerUserId calls in the room.
class IncomingDialingStartedEvent : public RoomCallerOf<NetworkMessageOf<IncomingDialingStartedEvent>>
{
public:
    IncomingDialingStartedEvent() = default;
    IncomingDialingStartedEvent(qint64 roomId, qint64 callerUserId)
        : RoomCallerOf(roomId, callerUserId, NotNull())
    {
    }
};

}  // namespace client_server_protocol
