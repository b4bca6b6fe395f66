#pragma once

#include "DialingRequestBody.h"

namespace client_server_protocol {

// The caller stops ringing the listed callees.
class CancelOutgoingDialingRequest : public DialingRequestOf<CancelOutgoingDialingRequest>
{
public:
    CancelOutgoingDialingRequest() = default;
    CancelOutgoingDialingRequest(int requestId, qint64 roomId, const FlatSet<qint64>& calleeUserIds)
        : DialingRequestOf(requestId, roomId, calleeUserIds)
    {
    }
};

class CancelOutgoingDialingResponse : public SimpleResponseOf<CancelOutgoingDialingResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
