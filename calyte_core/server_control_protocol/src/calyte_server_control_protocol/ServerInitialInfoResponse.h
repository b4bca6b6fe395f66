#pragma once

#include "NetworkMessage.h"

namespace calyte_server_control_protocol {

// The server's basic facts: its process id, working directory and listening host and port.
class ServerInitialInfoResponse : public Response
{
public:
    // The null response.
    ServerInitialInfoResponse();
    ServerInitialInfoResponse(qint32 requestId, qint64 processId, const QString& workingDirectory,
                              const QString& host, quint16 port);

    qint64 processId() const { return m_processId; }
    const QString& workingDirectory() const { return m_workingDirectory; }
    const QString& host() const { return m_host; }
    quint16 port() const { return m_port; }

    ArgList toArgs() const override;
    QString toString() const override;

    static ServerInitialInfoResponse fromArgs(const ArgList& args);

private:
    qint64 m_processId = 0;
    QString m_workingDirectory;
    QString m_host;
    quint16 m_port = 0;
};

}  // namespace calyte_server_control_protocol
