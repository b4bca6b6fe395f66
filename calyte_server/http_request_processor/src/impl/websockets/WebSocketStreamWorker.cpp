/*
 * Takes sockets through their whole life in one worker thread: waiting for the request head,
 * checking its Origin, the library's handshake, the server's verdict, the stream and its end. A
 * socket moves from m_handshaking to m_openings and, once accepted, into a connection in
 * m_streams; the table it is in decides who deletes it. The server refers to openings and streams
 * by number, so a call that comes after the end finds no entry and does no harm. Streams are
 * reported back with streamEnded when they disconnect, upon which the server drops its own entry.
 */
#include "WebSocketStreamWorker.h"

#include "CalyteUserSessionIdCookie.h"
#include "LogRateLimiter.h"
#include "WebSocketConnection.h"

#include <QDebug>
#include <QNetworkCookie>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace http_request_processor_impl {

namespace {

// The values of the opening request's session cookies in the order sent.
QList<QByteArray> sessionCookieValues(const QWebSocket* socket)
{
    QList<QByteArray> values;
    const QByteArray name = CalyteUserSessionIdCookie::Name.toLatin1();
    // Split by hand because parseCookies reads the Set-Cookie syntax, where what follows a
    // semicolon is an attribute: "a=1; b=2" parsed whole would yield just a. Repeated names are
    // all kept, and the server's authenticate chooses among them.
    const QList<QByteArray> pairs = socket->request().rawHeader("Cookie").split(';');
    for (const QByteArray& pair : pairs) {
        const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(pair.trimmed());
        if (!parsed.isEmpty() && parsed.first().name() == name)
            values.append(parsed.first().value());
    }
    return values;
}

// A browser names the page's origin; it must be the server's own: https, the Host of the
// request, its port. No Origin at all (a native or script client) passes.
bool isOwnOriginOrNone(const QByteArray& head)
{
    QList<QByteArray> origins;
    QList<QByteArray> hosts;
    const QList<QByteArray> lines = head.split('\n');
    // Starts at 1 to skip the request line. Splitting at the line feed leaves a carriage return on
    // each line, which trimmed() removes.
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
    // Repeated headers are refused even when they agree, as there is no telling which one counts.
    // An Origin together with a Sec-WebSocket-Origin is two origins as well.
    if (origins.size() != 1 || hosts.size() != 1 || hosts.first().isEmpty())
        return false;
    const QUrl origin(QString::fromLatin1(origins.first()), QUrl::StrictMode);
    const QUrl own(QStringLiteral("https://") + QString::fromLatin1(hosts.first()), QUrl::StrictMode);
    // Just scheme, host and port may be present. An Origin of "null" parses as a path without a
    // host and so fails, as does a Host value with a path or user info in it.
    const auto isBare = [](const QUrl& url) {
        return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() && url.path().isEmpty()
               && !url.hasQuery() && !url.hasFragment();
    };
    // A missing port counts as 443 on both sides: an Origin without a port matches a Host ending
    // in :443, while an Origin with port 8443 does not match a Host without one.
    return isBare(origin) && isBare(own) && origin.scheme() == QLatin1String("https") && origin.host() == own.host()
           && origin.port(443) == own.port(443);
}

// Both sockets go once the WebSocket has gone; the one under it goes after it, as the WebSocket
// still uses it while it goes.
void deleteSockets(QWebSocket* socket, QTcpSocket* tcpSocket, bool now)
{
    // Should deleting the WebSocket take the TCP socket with it, this pointer turns null and the
    // second delete does nothing.
    const QPointer<QTcpSocket> guardedTcpSocket(tcpSocket);
    if (now) {
        if (socket != nullptr) {
            socket->abort();
            delete socket;
        }
        delete guardedTcpSocket.data();
        return;
    }
    // Deferred, because callers get here from the disconnected signal of the objects being
    // deleted. Deferred deletions run in the order posted, so the WebSocket still goes first.
    if (socket != nullptr)
        socket->deleteLater();
    if (!guardedTcpSocket.isNull())
        guardedTcpSocket->deleteLater();
}

}  // namespace

WebSocketStreamWorker::~WebSocketStreamWorker()
{
    abortAll();
}

void WebSocketStreamWorker::handshake(QTcpSocket* socket)
{
    // Made with the first socket, when this code already runs in the worker's thread.
    if (m_handshaker == nullptr) {
        m_handshaker =
            new QWebSocketServer(QStringLiteral("Calyte WebSocket Server"), QWebSocketServer::SecureMode, this);
        connect(m_handshaker, &QWebSocketServer::newConnection, this, &WebSocketStreamWorker::onHandshakeDone);
    }
    socket->setParent(this);
    m_handshaking.append(socket);
    // The library closes a socket whose handshake fails or times out but leaves it to its owner.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (m_handshaking.removeAll(socket) > 0)
            socket->deleteLater();
    });
    // Checked at once, as bytes that arrived before the move to this thread may not cause another
    // readyRead.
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
    // Disconnecting succeeds only while the wait is still on, so a socket that has passed on to
    // the handshake is left alone. Otherwise the abort leads to the disconnected handler above,
    // which deletes the socket. As the socket is the timer's context, nothing fires after its
    // deletion.
    QTimer::singleShot(m_handshaker->handshakeTimeoutMS(), socket, [socket, waiting] {
        if (QObject::disconnect(*waiting))
            socket->abort();
    });
}

bool WebSocketStreamWorker::hasOpeningRequestHead(QTcpSocket* socket)
{
    // Peeked and not read, so the library's handshake later finds the whole request. A head that
    // fills the limit without ending counts as complete too, which stops the wait and lets
    // passOrigin refuse it.
    const QByteArray head = socket->peek(MaxOpeningRequestHeadSize);
    return head.size() >= MaxOpeningRequestHeadSize || head.contains("\r\n\r\n");
}

void WebSocketStreamWorker::passOrigin(QTcpSocket* socket)
{
    const QByteArray head = socket->peek(MaxOpeningRequestHeadSize);
    const qsizetype end = head.indexOf("\r\n\r\n");
    // The limit was reached without an empty line, so the head is too long.
    if (end < 0) {
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (!isOwnOriginOrNone(head.left(end))) {
        static LogRateLimiter limiter(QStringLiteral("WebSocket openings of foreign origins"));
        if (limiter.allow())
            qDebug().noquote() << "WebSocket opening refused, the Origin is not the server's own, peer:"
                               << socket->peerAddress().toString();
        socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        // Closes after the written answer has gone out; the disconnected handler from handshake
        // then deletes the socket.
        socket->disconnectFromHost();
        return;
    }
    m_handshaker->handleConnection(socket);
}

void WebSocketStreamWorker::onHandshakeDone()
{
    QWebSocket* socket = m_handshaker->nextPendingConnection();
    if (socket == nullptr)
        return;
    // The handshaker is the parent of the sockets it returns. Without this, deleting it in
    // abortAll would also delete WebSockets held by openings and streams.
    socket->setParent(nullptr);
    // Both limits are needed: a message can be put together from many small frames, each within
    // the frame limit.
    socket->setMaxAllowedIncomingFrameSize(MaxIncomingMessageSize);
    socket->setMaxAllowedIncomingMessageSize(MaxIncomingMessageSize);
    QTcpSocket* tcpSocket = takeHandshakingSocket(socket);
    if (tcpSocket != nullptr) {
        // Drops the handlers that handshake connected. From here on the opening, and later the
        // connection, answers for the socket.
        tcpSocket->disconnect(this);
        if (tcpSocket->parent() == this)
            tcpSocket->setParent(nullptr);
    }
    // The socket stays parked under this key while the server looks up the session; accept or
    // refuse takes it out again.
    const qint64 key = m_nextOpeningKey++;
    m_openings.insert(key, Opening{socket, tcpSocket});
    emit opened(key, sessionCookieValues(socket));
}

QTcpSocket* WebSocketStreamWorker::takeHandshakingSocket(const QWebSocket* socket)
{
    // QWebSocket does not give out the socket under it, so it is found by its peer: address and
    // port together tell apart the connections made to one listening port. Without a match the
    // opening simply has no TCP socket.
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

void WebSocketStreamWorker::accept(qint64 openingKey, qint64 streamId, const WebSocketStreamLimits& limits,
                                   const std::shared_ptr<WebSocketStreamBacklog>& backlog,
                                   const std::shared_ptr<WebSocketStreamBudget>& budget)
{
    const Opening opening = m_openings.take(openingKey);
    if (opening.socket == nullptr) {
        // The server entered the stream when it posted the accept, so it has to hear of the end
        // even though the stream never began.
        emit streamEnded(streamId);
        return;
    }
    adopt(streamId, opening.socket, opening.tcpSocket, limits, backlog, budget);
}

void WebSocketStreamWorker::refuse(qint64 openingKey)
{
    const Opening opening = m_openings.take(openingKey);
    QWebSocket* socket = opening.socket;
    if (socket == nullptr)
        return;
    const QPointer<QTcpSocket> tcpSocket = opening.tcpSocket;
    const auto release = [socket, tcpSocket] { deleteSockets(socket, tcpSocket, false); };
    connect(socket, &QWebSocket::disconnected, this, release);
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Authentication failed"));
    // If the socket is unconnected already, the signal may have come before the connect above and
    // would not come again. Should release run twice, the repeated deleteLater is harmless.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        release();
}

void WebSocketStreamWorker::adopt(qint64 streamId, QWebSocket* socket, QTcpSocket* tcpSocket,
                                  const WebSocketStreamLimits& limits, const std::shared_ptr<WebSocketStreamBacklog>& backlog,
                                  const std::shared_ptr<WebSocketStreamBudget>& budget)
{
    auto* connection = new WebSocketConnection(socket, tcpSocket, limits, backlog, budget, this);
    // Entered before the state check below, as onDisconnected works on the entry in this table.
    m_streams.insert(streamId, connection);
    if (m_sweepTimer == nullptr) {
        m_sweepTimer = new QTimer(this);
        connect(m_sweepTimer, &QTimer::timeout, this, &WebSocketStreamWorker::sweep);
    }
    // Often enough to close a stream within a fraction of its time behind, stalled or in its grace.
    const int interval = qBound(10, std::min({limits.maxBehindMs, limits.stallMs, limits.closeGraceMs}) / 2, 1000);
    // One timer serves all streams and is only ever made faster here. Running at 1000, it restarts
    // at 25 for a stream that needs 25, and a later stream content with 1000 leaves it there.
    if (!m_sweepTimer->isActive() || m_sweepTimer->interval() > interval)
        m_sweepTimer->start(interval);
    connect(connection, &WebSocketConnection::disconnected, this, [this, streamId] { onDisconnected(streamId); });
    // It may have gone while its session was looked up.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        onDisconnected(streamId);
}

void WebSocketStreamWorker::send(const QList<qint64>& streamIds, const std::shared_ptr<const WebSocketTexts>& texts)
{
    // Streams that ended after the server made its list are skipped. The others share the one
    // texts object.
    for (const qint64 streamId : streamIds) {
        if (WebSocketConnection* connection = m_streams.value(streamId))
            connection->sendTexts(texts);
    }
}

void WebSocketStreamWorker::abortStreams(const QList<qint64>& streamIds)
{
    for (const qint64 streamId : streamIds) {
        if (WebSocketConnection* connection = m_streams.value(streamId))
            connection->abort();
    }
}

void WebSocketStreamWorker::goAway(qint64 streamId)
{
    if (WebSocketConnection* connection = m_streams.value(streamId))
        connection->goAway();
}

void WebSocketStreamWorker::sweep()
{
    if (m_streams.isEmpty()) {
        // adopt starts it again with the interval of the next stream.
        m_sweepTimer->stop();
        return;
    }
    const qint64 now = WebSocketConnection::monotonicMs();
    // A copy: a stream aborted in its check goes from the hash.
    const QList<WebSocketConnection*> connections = m_streams.values();
    // The pointers stay valid through the loop even if a check ends a stream, as onDisconnected
    // defers the deletion of the connection.
    for (WebSocketConnection* connection : connections)
        connection->checkBehind(now);
}

void WebSocketStreamWorker::closeStream(qint64 streamId)
{
    if (WebSocketConnection* connection = m_streams.value(streamId))
        connection->close();
}

void WebSocketStreamWorker::abortAll()
{
    // Emptied first, so a disconnected signal raised while the sockets are torn down finds no
    // entry in onDisconnected and does not delete anything a second time.
    const QHash<qint64, WebSocketConnection*> streams = std::exchange(m_streams, {});
    for (WebSocketConnection* connection : streams) {
        // Fetched before the connection is deleted, as they are reached through it; the guards
        // turn null if a socket goes with it.
        const QPointer<QWebSocket> socket = connection->socket();
        const QPointer<QTcpSocket> tcpSocket = connection->tcpSocket();
        delete connection;
        deleteSockets(socket, tcpSocket, true);
    }
    const QHash<qint64, Opening> openings = std::exchange(m_openings, {});
    for (const Opening& opening : openings)
        deleteSockets(opening.socket, opening.tcpSocket, true);
    // Sockets still in their handshake are children of this worker, or of the handshaker.
    delete m_handshaker;
    m_handshaker = nullptr;
    // Deleting a socket can raise its disconnected signal, whose handler edits m_handshaking, so
    // the loop walks a list of its own. Sockets deleted already are null here.
    const QList<QPointer<QTcpSocket>> handshaking = std::exchange(m_handshaking, {});
    for (const QPointer<QTcpSocket>& socket : handshaking)
        delete socket.data();
}

void WebSocketStreamWorker::yieldToAnswers()
{
    // A fan-out writes to many streams at once; a nicer thread lets a request's answer, on a
    // socket thread, take the core it waits for.
    const auto threadId = static_cast<id_t>(::syscall(SYS_gettid));
    // getpriority may return -1 as a valid niceness, so an error shows only in errno, which has to
    // be cleared first. Niceness 0 becomes 5, 16 becomes 19, and 19 stays as it is.
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, threadId);
    if (errno == 0 && niceness < 19)
        ::setpriority(PRIO_PROCESS, threadId, qMin(19, niceness + 5));
}

void WebSocketStreamWorker::onDisconnected(qint64 streamId)
{
    // Taking the entry makes a second call do nothing: adopt may call this directly in addition to
    // the signal, and streamEnded still goes out once.
    WebSocketConnection* connection = m_streams.take(streamId);
    if (connection == nullptr)
        return;
    QWebSocket* socket = connection->socket();
    QTcpSocket* tcpSocket = connection->tcpSocket();
    connection->deleteLater();
    deleteSockets(socket, tcpSocket, false);
    emit streamEnded(streamId);
}

}  // namespace http_request_processor_impl
