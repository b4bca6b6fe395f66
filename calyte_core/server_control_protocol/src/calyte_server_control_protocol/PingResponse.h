#pragma once

#include "NetworkMessage.h"

namespace calyte_server_control_protocol {

// The control server's answer to a PingRequest, returning the request's timestamp.
class PingResponse : public Response
{
public:
    // The null response.
    PingResponse();
    PingResponse(qint32 requestId, qint64 clientTimestampUtcMillis);

    qint64 clientTimestampUtcMillis() const { return m_clientTimestampUtcMillis; }

    ArgList toArgs() const override;
    QString toString() const override;

    static PingResponse fromArgs(const ArgList& args);

private:
    qint64 m_clientTimestampUtcMillis = 0;
};

}  // namespace calyte_server_control_protocol
