#pragma once

#include "RoomCallerOf.h"

namespace client_server_protocol {

// A callee accepts the call of m_callerUserId in the room.
class AcceptIncomingCallRequest
    : public RoomCallerOf<RequestOf<AcceptIncomingCallRequest, RequestText::OfRequest>>
{
public:
    AcceptIncomingCallRequest() = default;
    AcceptIncomingCallRequest(int requestId, qint64 roomId, qint64 callerUserId)
        : RoomCallerOf(roomId, callerUserId, requestId)
    {
    }
};

class AcceptIncomingCallResponse : public SimpleResponseOf<AcceptIncomingCallResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
