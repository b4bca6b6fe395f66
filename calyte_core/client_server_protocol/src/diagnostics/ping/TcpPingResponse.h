#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Echoes the client's time and adds the server's. No error item: a refusal's error stays in
// memory and the body carries both times 0.
class TcpPingResponse : public ResponseOf<TcpPingResponse, ErrorItem::Absent>
{
public:
    TcpPingResponse() = default;
    TcpPingResponse(int requestId, const ResponseError& error)
        : ResponseOf(requestId, error)
    {
    }
    TcpPingResponse(int requestId, qint64 clientTimestampUtcInMillis, qint64 serverTimestampUtcInMillis)
        : ResponseOf(requestId, ResponseError())
        , m_clientTimestampUtcInMillis(clientTimestampUtcInMillis)
        , m_serverTimestampUtcInMillis(serverTimestampUtcInMillis)
    {
    }

    qint64 clientTimestampUtcInMillis() const { return m_clientTimestampUtcInMillis; }
    qint64 serverTimestampUtcInMillis() const { return m_serverTimestampUtcInMillis; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_clientTimestampUtcInMillis),
                           CALYTE_ITEM(m_serverTimestampUtcInMillis).whenListHasAtLeast(3));
    }

private:
    qint64 m_clientTimestampUtcInMillis = 0;
    qint64 m_serverTimestampUtcInMillis = 0;
};

}  // namespace client_server_protocol
