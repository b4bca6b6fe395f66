#pragma once

#include "MessageBody.h"
#include "PingTimes.h"

namespace client_server_protocol {

// The round-trip samples of each session, oldest first, as pairs of items after the request id
// (Int64 user id, Int16List times). No error item. Reading takes whatever pairs there are: a
// user id of another type reads as 0, a missing or mistyped list as empty.
class PingTimesResponse : public ResponseOf<PingTimesResponse, ErrorItem::Absent>
{
public:
    PingTimesResponse() = default;
    PingTimesResponse(int requestId, const PingTimes& pingTimes)
        : ResponseOf(requestId, ResponseError())
        , m_pingTimes(pingTimes)
    {
    }

    const PingTimes& pingTimes() const { return m_pingTimes; }

    ArgList toArgs() const override;
    static PingTimesResponse fromArgs(const ArgList& args);
    QString toString() const override;

private:
    PingTimes m_pingTimes;
};

}  // namespace client_server_protocol
