#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The server's clock when it handled the layered frame. No error item and no error form.
class TransmitSvcVideoFrameResponse : public ResponseOf<TransmitSvcVideoFrameResponse, ErrorItem::Absent>
{
public:
    TransmitSvcVideoFrameResponse() = default;
    TransmitSvcVideoFrameResponse(int requestId, qint64 serverUtcTimestampInMillis)
        : ResponseOf(requestId, ResponseError())
        , m_serverUtcTimestampInMillis(serverUtcTimestampInMillis)
    {
    }

    qint64 serverUtcTimestampInMillis() const { return m_serverUtcTimestampInMillis; }

    static auto body() { return declareBody(CALYTE_ITEM(m_serverUtcTimestampInMillis)); }

private:
    qint64 m_serverUtcTimestampInMillis = 0;
};

}  // namespace client_server_protocol
