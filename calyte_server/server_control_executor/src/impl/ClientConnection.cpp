/*
 * Keeps a TLS socket going through repeated attempts. renewSocket() discards the old socket and
 * opens a new one; an error or a disconnection leads through reconnectToServerWithDelay() back to
 * it. Outgoing payloads are framed into m_outBuffer and written by flushOutBuffer(), which retries
 * on a timer for what the socket did not take. Incoming bytes gather in m_inBuffer until complete
 * frames can be cut off and emitted.
 */
#include "ClientConnection.h"

#include "DataFrame.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QTimer>

namespace calyte_server_control_executor_impl {

ClientConnection::ClientConnection(const HostPort& serverHostPort, int reconnectionDelayStepMs)
    : QObject(nullptr)
    , m_serverHostPort(serverHostPort)
    , m_reconnectionDelayStepMs(reconnectionDelayStepMs)
{
}

ClientConnection::~ClientConnection() = default;

void ClientConnection::start()
{
    renewSocket();
}

void ClientConnection::stop()
{
    m_isReconnectPending = false;
    m_inBuffer.clear();
    dropSocket();
}

void ClientConnection::dropSocket()
{
    if (m_socket == nullptr)
        return;
    // Signals are cut first, so that nothing the old socket still reports can schedule an attempt.
    // The deletion is deferred because the caller may be inside one of this socket's signals, for
    // instance a connectedToServer slot that calls stop().
    m_socket->disconnect(this);
    m_socket->deleteLater();
    m_socket = nullptr;
}

void ClientConnection::renewSocket()
{
    // Cleared before connecting, or a failure of this attempt would find the flag set and schedule
    // nothing.
    m_isReconnectPending = false;
    // Half a frame from the old connection would otherwise be joined to the first bytes of the new
    // one.
    m_inBuffer.clear();
    dropSocket();

    // An invalid address ends the cycle: no socket is made and no retry scheduled, and since the
    // address is const, another start() ends here too.
    if (!m_serverHostPort.isValid()) {
        qCritical().noquote() << "Wrong params provided: m_serverHostPort=" + m_serverHostPort.toString();
        return;
    }

    // The low-delay option is set in onSocketConnected(): a socket without its connection
    // drops options.
    m_socket = new QSslSocket(this);
    qDebug().noquote() << "Connecting to: " + m_serverHostPort.toHostPortString();

    connect(m_socket, &QSslSocket::encrypted, this, &ClientConnection::onSocketEncrypted);
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, &ClientConnection::onSocketEncryptedBytesWritten);
    connect(m_socket, &QSslSocket::modeChanged, this, &ClientConnection::onSocketModeChanged);
    connect(m_socket, &QSslSocket::peerVerifyError, this, &ClientConnection::onSocketPeerVerifyError);
    connect(m_socket, &QSslSocket::preSharedKeyAuthenticationRequired, this,
            &ClientConnection::onSocketPreSharedKeyAuthenticationRequired);
    connect(m_socket, &QSslSocket::sslErrors, this, &ClientConnection::onSocketSslErrors);
    connect(m_socket, &QSslSocket::connected, this, &ClientConnection::onSocketConnected);
    connect(m_socket, &QSslSocket::disconnected, this, &ClientConnection::onSocketDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &ClientConnection::onSocketError);
    connect(m_socket, &QSslSocket::hostFound, this, &ClientConnection::onSocketHostFound);
    connect(m_socket, &QSslSocket::proxyAuthenticationRequired, this,
            &ClientConnection::onSocketProxyAuthenticationRequired);
    connect(m_socket, &QSslSocket::stateChanged, this, &ClientConnection::onSocketStateChanged);
    connect(m_socket, &QSslSocket::readyRead, this, &ClientConnection::onSocketReadyRead);

    // The host name given here is the name the certificate must carry. The signals are
    // connected first, as a failure may already be reported from within this call.
    m_socket->connectToHostEncrypted(m_serverHostPort.host(), m_serverHostPort.port(), QIODevice::ReadWrite,
                                     QAbstractSocket::AnyIPProtocol);
}

void ClientConnection::reconnectToServerWithDelay()
{
    // The error and the disconnection of one loss come both; they make one attempt.
    if (m_isReconnectPending)
        return;
    m_isReconnectPending = true;
    // bounded(5) gives 0 to 4, so steps is 1 to 5. A draw of 2 gives 3 steps, which is 3000 ms
    // with the default step.
    const int steps = int(QRandomGenerator::global()->bounded(MaxReconnectionDelaySteps)) + MinReconnectionDelaySteps;
    qDebug().nospace() << "Next connection attempt will occur in ~" << steps << " seconds.";
    QTimer::singleShot(steps * m_reconnectionDelayStepMs, this, &ClientConnection::renewSocket);
}

void ClientConnection::sendToServer(const QByteArray& payload)
{
    if (m_socket == nullptr) {
        qCritical() << "m_socket is nullptr";
        return;
    }
    // This state is reached before the TLS handshake ends, so a payload sent from a
    // connectedToServer slot passes the check.
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        qCritical() << "m_socket is not connected";
        return;
    }
    // Appended behind whatever an earlier partial write left, which keeps the frames whole and in
    // order.
    m_outBuffer.append(DataFrame(payload).toByteArray());
    flushOutBuffer();
}

void ClientConnection::flushOutBuffer()
{
    if (m_socket == nullptr || m_outBuffer.isEmpty())
        return;
    const qint64 written = m_socket->write(m_outBuffer);
    if (written < 0) {
        // Only a socket already closed fails here, and its loss has scheduled the next attempt.
        qCritical() << "m_socket write error";
        m_outBuffer.clear();
        m_socket->disconnect(this);
        return;
    }
    // The socket may take less than offered: of 1000 bytes with 600 taken, the last 400 stay and
    // are tried again after 100 ms. A retry that finds no socket or an empty buffer does nothing.
    m_outBuffer.remove(0, written);
    if (!m_outBuffer.isEmpty())
        QTimer::singleShot(FlushRetryMs, this, &ClientConnection::flushOutBuffer);
}

void ClientConnection::onSocketReadyRead()
{
    if (m_socket == nullptr) {
        qCritical() << "m_socket is nullptr";
        return;
    }
    m_inBuffer.append(m_socket->readAll());
    for (;;) {
        // One read may bring several frames or only part of one. Each call takes one frame off the
        // front of the buffer; a null frame means that no complete one is left, and the rest waits
        // for more bytes. A frame with an empty payload is not null and is emitted.
        const DataFrame frame = DataFrame::readFrom(&m_inBuffer, MaxIncomingPayloadSize);
        if (frame.isNull())
            break;
        emit incomingMessage(frame.data());
    }
}

void ClientConnection::onSocketConnected()
{
    qDebug().noquote() << "Socket Connected to: " + m_serverHostPort.toHostPortString();
    // Turns off the batching of small writes, so that short frames such as pings leave at once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    emit connectedToServer();
}

void ClientConnection::onSocketDisconnected()
{
    qDebug() << "Socket disconnected.";
    // Slots run while m_socket is still set but no longer connected, so a payload they send is
    // dropped.
    emit disconnectedFromServer();
    reconnectToServerWithDelay();
}

void ClientConnection::onSocketError(QAbstractSocket::SocketError error)
{
    qDebug() << "Socket Error:" << error;
    // Needed besides the disconnection handler: an attempt that fails before a connection stands,
    // as when the host is not found, reports an error but no disconnection.
    reconnectToServerWithDelay();
}

void ClientConnection::onSocketHostFound()
{
    qDebug() << "Host found";
}

void ClientConnection::onSocketStateChanged(QAbstractSocket::SocketState state)
{
    qDebug() << "Socket state changed to" << state;
}

void ClientConnection::onSocketProxyAuthenticationRequired(const QNetworkProxy&, QAuthenticator*)
{
    // No credentials are given, so such a proxy refuses and the socket reports an error.
    qDebug() << "Proxy authentication required";
}

void ClientConnection::onSocketSslErrors(const QList<QSslError>& errors)
{
    // None is ignored: the handshake fails and the error handler schedules the next attempt.
    qDebug() << "Ssl errors:" << errors;
}

// No action is needed here, as the socket itself sends what it held back during the handshake.
void ClientConnection::onSocketEncrypted() {}

void ClientConnection::onSocketEncryptedBytesWritten(qint64) {}

void ClientConnection::onSocketModeChanged(QSslSocket::SslMode) {}

void ClientConnection::onSocketPeerVerifyError(const QSslError&) {}

// Leaving the authenticator untouched means that no pre-shared key is offered.
void ClientConnection::onSocketPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator*) {}

}  // namespace calyte_server_control_executor_impl
