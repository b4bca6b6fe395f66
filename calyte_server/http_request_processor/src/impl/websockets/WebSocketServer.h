#pragma once

#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QSet>
#include <QWebSocketServer>

class CalyteServer;
class UserSession;

namespace http_request_processor_impl {

class WebSocketConnection;

// The browsers' event streams. It never listens: the server core hands it sockets it accepted
// (and wrapped in TLS) on the shared port. An opening request that names an Origin other than
// the server's own (https, the request's Host and port) is answered 403 before anything else;
// then a socket is accepted by its "CalyteUserSessionId" cookie only. Sockets of refused and ended streams are deleted on the next pass of the event
// loop.
class WebSocketServer : public QWebSocketServer
{
    Q_OBJECT

public:
    // Past this a client frame or message closes the stream with 1009.
    static constexpr quint64 MaxIncomingMessageSize = 65536;
    // The cap of the native connections: unwritten bytes past it abort the stream.
    static constexpr qint64 DefaultMaxUnsentBytes = 41943040;
    // An opening request whose head does not end within this is answered 400.
    static constexpr qint64 MaxOpeningRequestHeadSize = 16384;

    WebSocketServer(CalyteServer* server, QObject* parent);
    ~WebSocketServer() override;

    // Checks the Origin, then performs the opening handshake; a handshake that fails or times out
    // deletes the socket.
    void handleConnection(QTcpSocket* socket);
    // The session of the socket's first "CalyteUserSessionId" cookie naming a live one; null
    // when none does or a cookie is not hex (no later cookie is then tried).
    UserSession* authenticate(QWebSocket* socket) const;

    int connectionCount() const { return static_cast<int>(m_connections.size()); }
    // Tests only.
    void setMaxUnsentBytes(qint64 maxUnsentBytes) { m_maxUnsentBytes = maxUnsentBytes; }

private slots:
    void onNewConnection();

private:
    // The head is complete, or longer than allowed.
    static bool hasOpeningRequestHead(QTcpSocket* socket);
    // Hands the socket on to the handshake, or answers 403 (foreign Origin) or 400 (head too long).
    void passOrigin(QTcpSocket* socket);
    QTcpSocket* takeHandshakingSocket(const QWebSocket* socket);
    void refuse(QWebSocket* socket, QTcpSocket* tcpSocket);
    void onConnectionDisconnected(WebSocketConnection* connection);

    QPointer<CalyteServer> m_server;
    QSet<WebSocketConnection*> m_connections;
    // Sockets handed over whose handshake has not ended yet.
    QList<QPointer<QTcpSocket>> m_handshaking;
    qint64 m_maxUnsentBytes = DefaultMaxUnsentBytes;
};

}  // namespace http_request_processor_impl
