#include "WebSocketServer.h"

#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "ByteArrayUtil.h"
#include "CalyteServer.h"
#include "CalyteUserSessionIdCookie.h"
#include "CommitGate.h"
#include "EpollEventDispatcher.h"
#include "Engine.h"
#include "JsonEventFactory.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomUpdatedEngineEvent.h"
#include "RoomsDisplayNamesWatcher.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessageEngine.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"
#include "WebSocketStreamWorker.h"

#include <QDebug>
#include <QNetworkCookie>
#include <QTcpSocket>
#include <QThread>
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
    if (server != nullptr) {
        // The texts name rooms as the watcher has them after the event: it hears each event first.
        RoomsDisplayNamesWatcher::instance(server->engine());
        connect(server->engine(), &Engine::engineEvent, this, &WebSocketServer::onEngineEvent);
    }
    startWorkers();
}

WebSocketServer::~WebSocketServer()
{
    for (size_t i = 0; i < m_workers.size(); ++i) {
        WebSocketStreamWorker* worker = m_workers[i];
        QMetaObject::invokeMethod(worker, [worker] { worker->abortAll(); }, Qt::BlockingQueuedConnection);
        m_threads[i]->quit();
        m_threads[i]->wait();
        delete worker;
        delete m_threads[i];
    }
}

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
    const qint64 streamId = m_nextStreamId++;
    const int workerIndex = m_nextWorker;
    m_nextWorker = (m_nextWorker + 1) % int(m_workers.size());
    WebSocketStreamWorker* worker = m_workers[size_t(workerIndex)];
    // Nothing of this thread acts on the sockets from now on.
    socket->disconnect(this);
    socket->setParent(nullptr);
    socket->moveToThread(worker->thread());
    if (tcpSocket != nullptr) {
        tcpSocket->disconnect(this);
        if (tcpSocket->parent() != socket) {
            tcpSocket->setParent(nullptr);
            tcpSocket->moveToThread(worker->thread());
        }
    }
    const qint64 maxUnsentBytes = m_maxUnsentBytes;
    QMetaObject::invokeMethod(
        worker,
        [worker, streamId, socket, tcpSocket, maxUnsentBytes] {
            worker->adopt(streamId, socket, tcpSocket, maxUnsentBytes);
        },
        Qt::QueuedConnection);
    Stream stream;
    stream.userId = session->userId();
    stream.worker = workerIndex;
    stream.sessionEnd = connect(session, &QObject::destroyed, this, [this, streamId] { onSessionEnded(streamId); });
    m_streams.insert(streamId, stream);
    QList<QList<qint64>>& byWorker = m_streamIdsByUserId[stream.userId];
    if (byWorker.isEmpty())
        byWorker.resize(qsizetype(m_workers.size()));
    byWorker[workerIndex].append(streamId);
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

void WebSocketServer::startWorkers()
{
    const int workerCount = qBound(1, QThread::idealThreadCount(), MaxWorkerThreads);
    for (int i = 0; i < workerCount; ++i) {
        auto* thread = new QThread();
        thread->setObjectName(QStringLiteral("WebSocket %1").arg(i));
        auto* worker = new WebSocketStreamWorker();
        worker->moveToThread(thread);
        connect(worker, &WebSocketStreamWorker::streamEnded, this, &WebSocketServer::onStreamEnded);
        EpollEventDispatcher::install(thread);
        thread->start();
        m_threads.push_back(thread);
        m_workers.push_back(worker);
    }
}

void WebSocketServer::onSessionEnded(qint64 streamId)
{
    const auto stream = m_streams.constFind(streamId);
    if (stream == m_streams.cend())
        return;
    unindex(streamId);
    WebSocketStreamWorker* worker = m_workers[size_t(stream->worker)];
    QMetaObject::invokeMethod(worker, [worker, streamId] { worker->closeStream(streamId); }, Qt::QueuedConnection);
}

void WebSocketServer::onStreamEnded(qint64 streamId)
{
    unindex(streamId);
    const Stream stream = m_streams.take(streamId);
    QObject::disconnect(stream.sessionEnd);
}

void WebSocketServer::unindex(qint64 streamId)
{
    const auto stream = m_streams.constFind(streamId);
    if (stream == m_streams.cend())
        return;
    const auto byWorker = m_streamIdsByUserId.find(stream->userId);
    if (byWorker == m_streamIdsByUserId.end())
        return;
    (*byWorker)[stream->worker].removeOne(streamId);
    for (const QList<qint64>& streamIds : std::as_const(*byWorker)) {
        if (!streamIds.isEmpty())
            return;
    }
    m_streamIdsByUserId.erase(byWorker);
}

void WebSocketServer::onEngineEvent(const EngineEvent& event)
{
    for (const qint64 userId : viewersWithStreams(event)) {
        // A copy: the lists are shared with the calls below, not copied.
        const QList<QList<qint64>> byWorker = m_streamIdsByUserId.value(userId);
        const QList<JsonEvent> events = JsonEventFactory(m_server->engine(), userId).createFrom(event);
        if (events.isEmpty())
            continue;
        QStringList texts;
        texts.reserve(events.size());
        for (const JsonEvent& jsonEvent : events)
            texts.append(jsonEvent.stringify());
        CommitGate* gate = CommitGate::global();
        const bool holding = gate->isHolding();
        for (qsizetype i = 0; i < byWorker.size(); ++i) {
            const QList<qint64>& streamIds = byWorker.at(i);
            if (streamIds.isEmpty())
                continue;
            WebSocketStreamWorker* worker = m_workers[size_t(i)];
            const auto send = [worker, streamIds, texts] {
                QMetaObject::invokeMethod(
                    worker, [worker, streamIds, texts] { worker->send(streamIds, texts); }, Qt::QueuedConnection);
            };
            if (!holding) {
                send();
                continue;
            }
            // Events of a change that was not stored never reach the browser: the streams end instead.
            gate->hold(worker, send, [worker, streamIds] {
                QMetaObject::invokeMethod(
                    worker, [worker, streamIds] { worker->abortStreams(streamIds); }, Qt::QueuedConnection);
            });
        }
    }
}

QList<qint64> WebSocketServer::viewersWithStreams(const EngineEvent& event) const
{
    if (m_streamIdsByUserId.isEmpty() || m_server.isNull())
        return {};
    Engine* engine = m_server->engine();
    QList<qint64> roomIds;
    switch (event.type().value()) {
    case EngineEventType::RoomCreated:
        roomIds.append(static_cast<const RoomCreatedEngineEvent&>(event).roomId());
        break;
    case EngineEventType::RoomUpdated:
        roomIds.append(static_cast<const RoomUpdatedEngineEvent&>(event).roomId());
        break;
    case EngineEventType::RoomDeleted: {
        QList<qint64> viewers;
        for (const qint64 userId : static_cast<const RoomDeletedEngineEvent&>(event).usersToNotify()) {
            if (m_streamIdsByUserId.contains(userId))
                viewers.append(userId);
        }
        return viewers;
    }
    case EngineEventType::TextMessagesCreated:
        for (const TextMessage& message : static_cast<const TextMessagesCreatedEngineEvent&>(event).textMessages())
            roomIds.append(message.roomId());
        break;
    case EngineEventType::TextMessagesUpdated:
        for (const TextMessage& message : static_cast<const TextMessagesUpdatedEngineEvent&>(event).textMessages())
            roomIds.append(message.roomId());
        break;
    case EngineEventType::TextMessageDeleted:
        roomIds.append(static_cast<const TextMessageDeletedEngineEvent&>(event).textMessage().roomId());
        break;
    case EngineEventType::AttachmentUpdated:
        roomIds.append(static_cast<const AttachmentUpdatedEngineEvent&>(event).attachment().roomId());
        break;
    case EngineEventType::AttachmentDeleted: {
        const TextMessage message = engine->textMessageEngine()->findTextMessageByTextMessageId(
            static_cast<const AttachmentDeletedEngineEvent&>(event).textMessageId());
        if (message.isNull())
            return {};
        roomIds.append(message.roomId());
        break;
    }
    default:
        return {};
    }
    std::sort(roomIds.begin(), roomIds.end());
    roomIds.erase(std::unique(roomIds.begin(), roomIds.end()), roomIds.end());
    QSet<qint64> seen;
    QList<qint64> viewers;
    for (const qint64 roomId : roomIds) {
        const FlatSet<qint64> members = engine->userToRoomRelationEngine()->userIdsByRoomId(roomId);
        // Whichever side is smaller is walked: a large room with few streams, or many streams.
        if (qsizetype(members.size()) <= m_streamIdsByUserId.size()) {
            for (const qint64 userId : members) {
                if (m_streamIdsByUserId.contains(userId) && !seen.contains(userId)) {
                    seen.insert(userId);
                    viewers.append(userId);
                }
            }
            continue;
        }
        for (auto it = m_streamIdsByUserId.cbegin(); it != m_streamIdsByUserId.cend(); ++it) {
            if (members.contains(it.key()) && !seen.contains(it.key())) {
                seen.insert(it.key());
                viewers.append(it.key());
            }
        }
    }
    return viewers;
}

}  // namespace http_request_processor_impl
