#include "WebSocketConnection.h"

#include "LogRateLimiter.h"

#include <QDebug>
#include <QSslSocket>
#include <QWebSocket>

namespace http_request_processor_impl {

WebSocketConnection::WebSocketConnection(QWebSocket* socket, QTcpSocket* tcpSocket, qint64 maxUnsentBytes,
                                         QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_tcpSocket(tcpSocket)
    , m_maxUnsentBytes(maxUnsentBytes)
{
    connect(socket, &QWebSocket::disconnected, this, &WebSocketConnection::disconnected);
    // A socket can reach the unconnected state without its disconnected signal; the stream ends then too.
    connect(socket, &QWebSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState)
            emit disconnected();
    });
}

void WebSocketConnection::sendTexts(const QStringList& texts)
{
    if (m_socket.isNull())
        return;
    for (const QString& text : texts) {
        // A browser that stopped reading would otherwise queue every event of the server.
        if (unwrittenBytes() + text.size() > m_maxUnsentBytes) {
            static LogRateLimiter limiter(QStringLiteral("WebSocket streams not read"));
            if (limiter.allow())
                qCritical() << "WebSocket client does not read its events, aborting the stream; unsent bytes:"
                            << unwrittenBytes();
            m_socket->abort();
            return;
        }
        m_socket->sendTextMessage(text);
    }
}

void WebSocketConnection::abort()
{
    if (!m_socket.isNull())
        m_socket->abort();
}

void WebSocketConnection::close()
{
    if (m_socket.isNull())
        return;
    m_socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
}

qint64 WebSocketConnection::unwrittenBytes() const
{
    if (m_tcpSocket.isNull())
        return 0;
    // A TLS socket encrypts at once what it is given and keeps the encrypted bytes to write.
    const auto* sslSocket = qobject_cast<const QSslSocket*>(m_tcpSocket.data());
    return m_tcpSocket->bytesToWrite() + (sslSocket != nullptr ? sslSocket->encryptedBytesToWrite() : 0);
}

}  // namespace http_request_processor_impl
