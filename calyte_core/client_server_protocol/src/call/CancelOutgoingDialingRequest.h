/*
 * Pairs the request that stops ringing callees with its plain response; room and callees are held
 * by the shared CalleesOf base.
 */
#pragma once

#include "CalleesOf.h"

namespace client_server_protocol {

// The caller stops ringing the listed callees.
class CancelOutgoingDialingRequest : public CalleesOf<RequestOf<CancelOutgoingDialingRequest>>
{
public:
    CancelOutgoingDialingRequest() = default;
    // The request id goes last because CalleesOf forwards its trailing arguments to RequestOf.
    CancelOutgoingDialingRequest(int requestId, qint64 roomId, const FlatSet<qint64>& calleeUserIds)
        : CalleesOf(roomId, calleeUserIds, requestId)
    {
    }
};

class CancelOutgoingDialingResponse : public SimpleResponseOf<CancelOutgoingDialingResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
