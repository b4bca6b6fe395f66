/*
 * Ties one connection, one ping timer and one message processor together. A received payload is
 * decoded and emitted as incomingMessage, which the processor handles within the same call;
 * replies go back through sendToServer(). Pings leave on every timer tick and also at each new
 * connection. The connection opens at start(), while the timer already runs from construction.
 */
#include "CalyteServerControlExecutorImpl.h"

#include "ClientConnection.h"
#include "ControlNetworkMessageProcessor.h"
#include "calyte_server_control_protocol/PingRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

namespace calyte_server_control_executor_impl {

using namespace calyte_server_control_protocol;

CalyteServerControlExecutorImpl::CalyteServerControlExecutorImpl(Engine* engine, const HostPort& controlServerHostPort,
                                                                 const HostPort& listeningHostPort, QObject* parent,
                                                                 int pingIntervalMs, int reconnectionDelayStepMs)
    : CalyteServerControlExecutor(parent)
    , m_engine(engine)
    , m_connection(new ClientConnection(controlServerHostPort, reconnectionDelayStepMs))
    , m_listeningHostPort(listeningHostPort)
{
    // Connects itself to incomingMessage and is a child of this object, so it needs no delete in
    // the destructor.
    m_processor = new NetworkMessageProcessor(this);
    connect(m_connection, &ClientConnection::incomingMessage, this, &CalyteServerControlExecutorImpl::onIncomingMessage);
    connect(m_connection, &ClientConnection::connectedToServer, this,
            &CalyteServerControlExecutorImpl::onConnectedToServer);
    // Runs from construction, connected or not: pings keep their rhythm across reconnections.
    m_pingTimer.setInterval(pingIntervalMs);
    connect(&m_pingTimer, &QTimer::timeout, this, &CalyteServerControlExecutorImpl::sendPingRequestToServer);
    m_pingTimer.start();
}

CalyteServerControlExecutorImpl::~CalyteServerControlExecutorImpl()
{
    // The connection is made without a QObject parent, so it has to be deleted by hand.
    delete m_connection;
}

void CalyteServerControlExecutorImpl::start()
{
    m_connection->start();
}

void CalyteServerControlExecutorImpl::sendToServer(const NetworkMessage& message)
{
    m_connection->sendToServer(message.toByteArray());
}

void CalyteServerControlExecutorImpl::onIncomingMessage(const QByteArray& payload)
{
    const std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(payload);
    // A payload that does not decode is logged and dropped; the connection stays as it is and the
    // next payload is handled normally.
    if (message == nullptr) {
        qCritical() << "Cannot create Message from QByteArray";
        return;
    }
    // The message is freed when this function returns, so a receiver must not keep the reference.
    emit incomingMessage(*message);
}

void CalyteServerControlExecutorImpl::onConnectedToServer()
{
    // The socket holds the ping until its TLS handshake is done.
    sendPingRequestToServer();
}

void CalyteServerControlExecutorImpl::sendPingRequestToServer()
{
    // A tick that falls before start() or between two connections queues nothing: the connection
    // drops that ping.
    sendToServer(PingRequest(Request::nextRequestId(), QDateTime::currentMSecsSinceEpoch(),
                             QCoreApplication::applicationPid()));
}

}  // namespace calyte_server_control_executor_impl
