#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the last round-trip samples of every session of the users sharing a room with the
// requester, at most this many a session.
class PingTimesRequest : public RequestOf<PingTimesRequest>
{
public:
    PingTimesRequest() = default;
    PingTimesRequest(int requestId, qint32 maxPingTimesCount)
        : RequestOf(requestId)
        , m_maxPingTimesCount(maxPingTimesCount)
    {
    }

    qint32 maxPingTimesCount() const { return m_maxPingTimesCount; }

    static auto body() { return declareBody(CALYTE_ITEM(m_maxPingTimesCount)); }

private:
    qint32 m_maxPingTimesCount = 0;
};

}  // namespace client_server_protocol
