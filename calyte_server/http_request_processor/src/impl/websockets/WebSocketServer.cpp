#include "WebSocketServer.h"

#include "ByteArrayUtil.h"
#include "CalyteServer.h"
#include "CalyteUserSessionIdCookie.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "WebSocketConnection.h"

#include <QDebug>
#include <QNetworkCookie>
#include <QTcpSocket>
#include <QWebSocket>

namespace http_request_processor_impl {

namespace {

// The cookies of the opening request in the order sent.
QList<QNetworkCookie> requestCookies(const QWebSocket* socket)
{
    QList<QNetworkCookie> cookies;
    const QList<QByteArray> pairs = socket->request().rawHeader("Cookie").split(';');
    for (const QByteArray& pair : pairs) {
        const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(pair.trimmed());
        if (!parsed.isEmpty())
            cookies.append(parsed.first());
    }
    return cookies;
}

}  // namespace

WebSocketServer::WebSocketServer(CalyteServer* server, QObject* parent)
    : QWebSocketServer(QStringLiteral("Calyte WebSocket Server"), QWebSocketServer::SecureMode, parent)
    , m_server(server)
{
    connect(this, &QWebSocketServer::newConnection, this, &WebSocketServer::onNewConnection);
}

WebSocketServer::~WebSocketServer() = default;

void WebSocketServer::handleConnection(QTcpSocket* socket)
{
    socket->setParent(this);
    m_handshaking.append(socket);
    // The library closes a socket whose handshake fails or times out but leaves it to its owner.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (m_handshaking.removeAll(socket) > 0)
            socket->deleteLater();
    });
    QWebSocketServer::handleConnection(socket);
}

void WebSocketServer::onNewConnection()
{
    QWebSocket* socket = nextPendingConnection();
    if (socket == nullptr)
        return;
    socket->setParent(this);
    socket->setMaxAllowedIncomingFrameSize(MaxIncomingMessageSize);
    socket->setMaxAllowedIncomingMessageSize(MaxIncomingMessageSize);
    QTcpSocket* tcpSocket = takeHandshakingSocket(socket);
    UserSession* session = authenticate(socket);
    if (session == nullptr) {
        refuse(socket, tcpSocket);
        return;
    }
    auto* connection = new WebSocketConnection(socket, tcpSocket, session, m_maxUnsentBytes, this);
    connect(connection, &WebSocketConnection::disconnected, this,
            [this, connection] { onConnectionDisconnected(connection); });
    connect(session, &QObject::destroyed, connection, &WebSocketConnection::close);
    m_connections.insert(connection);
}

UserSession* WebSocketServer::authenticate(QWebSocket* socket) const
{
    if (m_server.isNull())
        return nullptr;
    for (const QNetworkCookie& cookie : requestCookies(socket)) {
        if (cookie.name() != CalyteUserSessionIdCookie::Name.toLatin1())
            continue;
        QByteArray userSessionId;
        if (!ByteArrayUtil::fromHex(cookie.value(), &userSessionId)) {
            qCritical() << "Cannot parse userSessionIdHex:" << cookie.value().size();
            return nullptr;
        }
        if (UserSession* session = m_server->userSessionPool()->findUserSessionByUserSessionId(userSessionId))
            return session;
    }
    return nullptr;
}

QTcpSocket* WebSocketServer::takeHandshakingSocket(const QWebSocket* socket)
{
    for (qsizetype i = 0; i < m_handshaking.size(); ++i) {
        QTcpSocket* candidate = m_handshaking.at(i);
        if (candidate != nullptr && candidate->peerPort() == socket->peerPort()
            && candidate->peerAddress() == socket->peerAddress()) {
            m_handshaking.removeAt(i);
            return candidate;
        }
    }
    return nullptr;
}

void WebSocketServer::refuse(QWebSocket* socket, QTcpSocket* tcpSocket)
{
    const QPointer<QTcpSocket> guardedTcpSocket(tcpSocket);
    const auto release = [socket, guardedTcpSocket] {
        // The socket under the WebSocket goes after it: the WebSocket still uses it while it goes.
        socket->deleteLater();
        if (!guardedTcpSocket.isNull())
            guardedTcpSocket->deleteLater();
    };
    connect(socket, &QWebSocket::disconnected, this, release);
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Authentication failed"));
    if (socket->state() == QAbstractSocket::UnconnectedState)
        release();
}

void WebSocketServer::onConnectionDisconnected(WebSocketConnection* connection)
{
    if (!m_connections.remove(connection))
        return;
    QWebSocket* socket = connection->socket();
    QTcpSocket* tcpSocket = connection->tcpSocket();
    connection->deleteLater();
    if (socket != nullptr)
        socket->deleteLater();
    if (tcpSocket != nullptr)
        tcpSocket->deleteLater();
}

}  // namespace http_request_processor_impl
