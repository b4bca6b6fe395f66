#pragma once

#include "CalyteServerControlExecutor.h"
#include "HostPort.h"

#include <QByteArray>
#include <QTimer>

class Engine;

namespace calyte_server_control_protocol {
class NetworkMessage;
}

namespace calyte_server_control_executor_impl {

class ClientConnection;
class NetworkMessageProcessor;

// Keeps the link to the control server: pings it every ping interval from construction on,
// and hands every message it sends to the NetworkMessageProcessor. Main thread only.
class CalyteServerControlExecutorImpl : public CalyteServerControlExecutor
{
    Q_OBJECT

public:
    static constexpr int DefaultPingIntervalMs = 30000;

    // The timings are shortened by tests only.
    CalyteServerControlExecutorImpl(Engine* engine, const HostPort& controlServerHostPort,
                                    const HostPort& listeningHostPort, QObject* parent,
                                    int pingIntervalMs = DefaultPingIntervalMs,
                                    int reconnectionDelayStepMs = 1000);
    ~CalyteServerControlExecutorImpl() override;

    void start() override;
    void sendToServer(const calyte_server_control_protocol::NetworkMessage& message);

    Engine* engine() const { return m_engine; }
    const HostPort& listeningHostPort() const { return m_listeningHostPort; }

signals:
    void incomingMessage(const calyte_server_control_protocol::NetworkMessage& message);

private slots:
    void onIncomingMessage(const QByteArray& payload);
    void onConnectedToServer();
    void sendPingRequestToServer();

private:
    Engine* const m_engine;
    ClientConnection* const m_connection;
    const HostPort m_listeningHostPort;
    NetworkMessageProcessor* m_processor = nullptr;
    QTimer m_pingTimer;
};

}  // namespace calyte_server_control_executor_impl
