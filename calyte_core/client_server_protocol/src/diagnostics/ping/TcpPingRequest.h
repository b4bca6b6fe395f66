#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The client's time and the round trip it measured for its previous ping; allowed before login.
class TcpPingRequest : public RequestOf<TcpPingRequest>
{
public:
    TcpPingRequest() = default;
    TcpPingRequest(int requestId, qint64 clientTimestampUtcInMillis, qint16 previousRoundTripTimeInMillis)
        : RequestOf(requestId)
        , m_clientTimestampUtcInMillis(clientTimestampUtcInMillis)
        , m_previousRoundTripTimeInMillis(previousRoundTripTimeInMillis)
    {
    }

    qint64 clientTimestampUtcInMillis() const { return m_clientTimestampUtcInMillis; }
    // 0 from clients that do not send it.
    qint16 previousRoundTripTimeInMillis() const { return m_previousRoundTripTimeInMillis; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_clientTimestampUtcInMillis),
                           CALYTE_ITEM(m_previousRoundTripTimeInMillis).whenListHasAtLeast(3));
    }

private:
    qint64 m_clientTimestampUtcInMillis = 0;
    qint16 m_previousRoundTripTimeInMillis = 0;
};

}  // namespace client_server_protocol
