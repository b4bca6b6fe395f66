/*
 * Holds the connection to one SMTP server and rebuilds it after a close that is worth retrying.
 * setState() drives the cycle: Connecting creates a new QSslSocket with its line reader, Connected
 * creates the establisher, Ready drops it, and Unconnected tears the connection down and may
 * schedule reconnect(). Whoever closes because of an error must set m_error before
 * setState(Unconnected), since the QUIT and the retry are decided there. Reply lines pass through
 * newSmtpLine() to the establisher at first and to other listeners throughout.
 */
#include "SmtpSocket.h"

#include "GreenTimer.h"
#include "SmtpLineReader.h"
#include "SmtpSessionEstablisher.h"

#include <QDebug>
#include <QSslSocket>
#include <QTimer>

namespace email_kit_impl {

SmtpSocket::SmtpSocket(const SmtpClientConfig& config, QObject* parent, const SmtpTimings& timings)
    : QObject(parent)
    , m_config(config)
    , m_timings(timings)
{
    // Connections made to stateChanged() right after construction still see the change to
    // Connecting.
    QTimer::singleShot(0, this, &SmtpSocket::reconnect);
}

SmtpSocket::~SmtpSocket()
{
    // Must come before setState(), or enterUnconnected() could schedule a reconnection for an
    // object that is going away.
    m_isBeingDestroyed = true;
    setState(Unconnected);
}

void SmtpSocket::write(const QByteArray& bytes)
{
    if (m_state == Ready && m_sslSocket != nullptr)
        m_sslSocket->write(bytes);
}

void SmtpSocket::closeOnReplyTimeout()
{
    // A late timer must not replace the error recorded when the connection closed.
    if (m_state == Unconnected)
        return;
    qWarning().nospace() << "SMTP server did not reply within " << m_timings.replyTimeoutMs << " ms: "
                         << qPrintable(hostPortText());
    m_error = SmtpSocketError(SmtpSocketError::TransientSocketError);
    setState(Unconnected);
}

void SmtpSocket::reconnect()
{
    setState(Connecting);
}

void SmtpSocket::setState(const State& state)
{
    if (state == m_state)
        return;
    // enterUnconnected() needs the old state to decide on QUIT, and m_state is overwritten before
    // it runs.
    const State previous = m_state;
    m_state = state;
    switch (state) {
    case Connecting:
        enterConnecting();
        break;
    case Connected:
        enterConnected();
        break;
    case Ready:
        dropEstablisher();
        break;
    case Unconnected:
        enterUnconnected(previous);
        break;
    }
    // Emitted after the work of the state is done: on Ready the establisher is already detached,
    // on Unconnected sslSocket() is already null.
    emit stateChanged();
}

QString SmtpSocket::hostPortText() const
{
    return m_config.host() + QLatin1Char(':') + QString::number(m_config.port());
}

void SmtpSocket::enterConnecting()
{
    qInfo().nospace().noquote() << "Connecting to: " << hostPortText();
    // Forgets the last failure; otherwise a later deliberate close would be judged by it and skip
    // QUIT.
    m_error = SmtpSocketError();
    m_sslSocket = new QSslSocket(this);
    m_sslSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    connect(m_sslSocket, &QAbstractSocket::stateChanged, this, &SmtpSocket::onSocketStateChanged);
    connect(m_sslSocket, &QAbstractSocket::errorOccurred, this, &SmtpSocket::onSocketErrorOccured);
    connect(m_sslSocket, &QSslSocket::sslErrors, this, &SmtpSocket::onSocketSslErrorsOccured);
    auto* reader = new SmtpLineReader(m_sslSocket, m_sslSocket);
    connect(reader, &SmtpLineReader::ready, this, &SmtpSocket::newSmtpLine);
    m_sslSocket->connectToHost(m_config.host(), m_config.port(), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void SmtpSocket::enterConnected()
{
    qInfo().nospace().noquote() << "Connected to: " << hostPortText();
    // The constructor emits no stateChanged(), so connecting to it afterwards misses nothing.
    m_sessionEstablisher = new SmtpSessionEstablisher(this);
    connect(m_sessionEstablisher, &SmtpSessionEstablisher::stateChanged, this,
            &SmtpSocket::onSmtpSessionEstablisherStateChanged);
}

void SmtpSocket::dropEstablisher()
{
    if (m_sessionEstablisher.isNull())
        return;
    // Deferred: this may run inside the establisher's own signal or timer.
    m_sessionEstablisher->disconnect(this);
    // Cuts newSmtpLine() to the establisher, which lives until the event loop deletes it and would
    // otherwise still receive replies.
    disconnect(m_sessionEstablisher);
    m_sessionEstablisher->deleteLater();
    m_sessionEstablisher = nullptr;
}

void SmtpSocket::enterUnconnected(State previous)
{
    qInfo().nospace().noquote() << "Connection closed: " << hostPortText();
    dropEstablisher();
    if (m_sslSocket != nullptr) {
        // Silences the socket first, so that the close below does not come back into this object's
        // slots and change m_error.
        m_sslSocket->disconnect();
        if (previous == Ready && m_error.isNull()) {
            // Written to the socket directly, because m_state is already Unconnected and write()
            // would drop it.
            m_sslSocket->write("QUIT\r\n");
            m_sslSocket->flush();
        }
        m_sslSocket->disconnectFromHost();
        // Deferred, because this can run inside a signal of that same socket.
        m_sslSocket->deleteLater();
        m_sslSocket = nullptr;
    }
    if (!m_isBeingDestroyed && m_error.isRecoverable())
        GreenTimer::singleShot(int(m_timings.reconnectionIntervalMs), this, &SmtpSocket::reconnect);
}

void SmtpSocket::onSocketStateChanged(QAbstractSocket::SocketState socketState)
{
    if (socketState == QAbstractSocket::ConnectedState) {
        setState(Connected);
    } else if (socketState == QAbstractSocket::UnconnectedState) {
        // The TLS socket reports the state of its TCP socket before that socket's error, which
        // follows in the same call; only a close that no error explains is handled here.
        QPointer<QSslSocket> socket = m_sslSocket;
        QTimer::singleShot(0, this, [this, socket] {
            // By now the error handler may have closed the connection, or a reconnection may have
            // put a new socket in place; neither must be closed here.
            if (socket.isNull() || socket != m_sslSocket || m_state == Unconnected)
                return;
            // With no error on the socket, error() is UnknownSocketError, which becomes the null
            // error and so leads to a reconnection.
            m_error = SmtpSocketError::createFrom(socket->error());
            if (!m_error.isNull())
                qWarning().nospace() << "Socket Error: " << socket->error();
            setState(Unconnected);
        });
    }
}

void SmtpSocket::onSocketErrorOccured(QAbstractSocket::SocketError socketError)
{
    qWarning().nospace() << "Socket Error: " << socketError;
    // Recorded before the state change: RemoteHostClosedError becomes TransientSocketError, so no
    // QUIT is written and a reconnection is scheduled.
    m_error = SmtpSocketError::createFrom(socketError);
    setState(Unconnected);
}

void SmtpSocket::onSocketSslErrorsOccured(const QList<QSslError>& errors)
{
    // Not ignored: the handshake fails and errorOccurred ends the connection with EncryptionError.
    qWarning().nospace() << "SSL Handshake failed: " << errors;
}

void SmtpSocket::onSmtpSessionEstablisherStateChanged()
{
    if (m_sessionEstablisher.isNull())
        return;
    // The establisher also signals its passing states; these fall to the default and leave the
    // connection as it is.
    switch (m_sessionEstablisher->state()) {
    case SmtpSessionEstablisher::SessionReady:
        setState(Ready);
        break;
    case SmtpSessionEstablisher::AuthFailed:
        m_error = SmtpSocketError(SmtpSocketError::AuthenticationError);
        setState(Unconnected);
        break;
    case SmtpSessionEstablisher::EncryptionUnavailable:
        m_error = SmtpSocketError(SmtpSocketError::EncryptionError);
        setState(Unconnected);
        break;
    case SmtpSessionEstablisher::ProtocolFailed:
        m_error = SmtpSocketError(SmtpSocketError::SessionError);
        setState(Unconnected);
        break;
    default:
        break;
    }
}

}  // namespace email_kit_impl
