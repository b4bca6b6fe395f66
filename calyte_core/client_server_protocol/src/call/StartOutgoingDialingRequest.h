#pragma once

#include "CalleesOf.h"

namespace client_server_protocol {

// The caller dials members of a room: each callee's sessions ring, and a callee who cannot be
// rung is reported back with CallEndedEvent.
class StartOutgoingDialingRequest : public CalleesOf<RequestOf<StartOutgoingDialingRequest>>
{
public:
    StartOutgoingDialingRequest() = default;
    StartOutgoingDialingRequest(int requestId, qint64 roomId, const FlatSet<qint64>& calleeUserIds)
        : CalleesOf(roomId, calleeUserIds, requestId)
    {
    }
};

class StartOutgoingDialingResponse : public SimpleResponseOf<StartOutgoingDialingResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
