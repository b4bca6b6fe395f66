#pragma once

#include "NetworkMessage.h"

namespace calyte_server_control_protocol {

// The server's ping, sent every ping interval and on each new connection.
class PingRequest : public Request
{
public:
    // The null request.
    PingRequest();
    PingRequest(qint32 requestId, qint64 clientTimestampUtcMillis, qint64 processId);

    qint64 clientTimestampUtcMillis() const { return m_clientTimestampUtcMillis; }
    qint64 processId() const { return m_processId; }

    ArgList toArgs() const override;
    // Without the process id.
    QString toString() const override;

    static PingRequest fromArgs(const ArgList& args);

private:
    qint64 m_clientTimestampUtcMillis = 0;
    qint64 m_processId = 0;
};

}  // namespace calyte_server_control_protocol
