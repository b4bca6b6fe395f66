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
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <memory>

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

// A browser names the page's origin; it must be the server's own: https, the Host of the
// request, its port. No Origin at all (a native or script client) passes.
bool isOwnOriginOrNone(const QByteArray& head)
{
    QList<QByteArray> origins;
    QList<QByteArray> hosts;
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name == "origin" || name == "sec-websocket-origin")
            origins.append(line.mid(colon + 1).trimmed());
        else if (name == "host")
            hosts.append(line.mid(colon + 1).trimmed());
    }
    if (origins.isEmpty())
        return true;
    if (origins.size() != 1 || hosts.size() != 1 || hosts.first().isEmpty())
        return false;
    const QUrl origin(QString::fromLatin1(origins.first()), QUrl::StrictMode);
    const QUrl own(QStringLiteral("https://") + QString::fromLatin1(hosts.first()), QUrl::StrictMode);
    const auto isBare = [](const QUrl& url) {
        return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() && url.path().isEmpty()
               && !url.hasQuery() && !url.hasFragment();
    };
    return isBare(origin) && isBare(own) && origin.scheme() == QLatin1String("https") && origin.host() == own.host()
           && origin.port(443) == own.port(443);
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
    if (hasOpeningRequestHead(socket)) {
        passOrigin(socket);
        return;
    }
    // The head is still coming: decided when it is complete, or the socket is closed. The
    // library's handshake re-emits readyRead, so the wait ends before the hand-over.
    auto waiting = std::make_shared<QMetaObject::Connection>();
    *waiting = connect(socket, &QTcpSocket::readyRead, this, [this, socket, waiting] {
        if (!hasOpeningRequestHead(socket))
            return;
        QObject::disconnect(*waiting);
        passOrigin(socket);
    });
    QTimer::singleShot(handshakeTimeoutMS(), socket, [socket, waiting] {
        if (QObject::disconnect(*waiting))
            socket->abort();
    });
}

bool WebSocketServer::hasOpeningRequestHead(QTcpSocket* socket)
{
    const QByteArray head = socket->peek(MaxOpeningRequestHeadSize);
    return head.size() >= MaxOpeningRequestHeadSize || head.contains("\r\n\r\n");
}

void WebSocketServer::passOrigin(QTcpSocket* socket)
{
    const QByteArray head = socket->peek(MaxOpeningRequestHeadSize);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (!isOwnOriginOrNone(head.left(end))) {
        qDebug().noquote() << "WebSocket opening refused, the Origin is not the server's own, peer:"
                           << socket->peerAddress().toString();
        socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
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
