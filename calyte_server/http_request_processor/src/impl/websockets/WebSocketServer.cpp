/*
 * Spreads incoming sockets over worker threads, decides which opened ones become streams, and
 * turns engine events into texts for the streams of the users concerned. A socket goes from
 * handOff to a worker; the worker reports it opened, onOpened looks up its session, and the answer
 * goes back as a queued call. The stream tables and the outbox belong to the server object's
 * thread, while the handoff is shared with socket threads under its mutex. Each stream's backlog
 * and the common budget are shared with the workers, so shedding can read here what is still
 * unsent there.
 */
#include "WebSocketServer.h"

#include "ByteArrayUtil.h"
#include "CalyteServer.h"
#include "CommitGate.h"
#include "EpollEventDispatcher.h"
#include "Engine.h"
#include "EngineEventRouter.h"
#include "HeldUntilTaken.h"
#include "JsonEventFactory.h"
#include "LogRateLimiter.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "WebSocketStreamWorker.h"

#include <QDebug>
#include <QMutex>
#include <QSet>
#include <QTcpSocket>
#include <QThread>

namespace http_request_processor_impl {

struct WebSocketServer::Handoff
{
    // Guards both fields below: socket threads lock it in handOff, the server when it fills or
    // clears the worker list.
    QMutex mutex;
    // Empty once the server is going.
    std::vector<WebSocketStreamWorker*> workers;
    // Index of the worker that gets the next socket. handOff wraps it, so with three workers it
    // runs 0, 1, 2, 0.
    size_t next = 0;
};

WebSocketServer::WebSocketServer(CalyteServer* server, QObject* parent)
    : QObject(parent)
    , m_server(server)
    , m_handoff(std::make_shared<Handoff>())
    , m_budget(std::make_shared<WebSocketStreamBudget>())
{
    // Without a server the workers still start, but no events arrive and authenticate finds no
    // session, so each opening is refused.
    if (server != nullptr) {
        // The texts name rooms as the watcher has them after the event.
        EngineEventRouter* router = server->engineEventRouter();
        router->keepRoomDisplayNamesCurrent();
        router->addSink(EngineEventRouter::Slot::WebSocketStreams, this,
                        [this](const EngineEvent& event, const EngineEventAudience& audience) {
                            onEngineEvent(event, audience);
                        });
    }
    // Has to come before the handover is published: a socket handed over while the worker list is
    // empty is deleted.
    startWorkers();
    if (server != nullptr)
        server->setWebSocketHandover(handover());
}

WebSocketServer::~WebSocketServer()
{
    // The order matters: first the source of sockets is cut off, then the worker list is emptied
    // so that no further handshake can be posted, and then the workers are stopped.
    if (!m_server.isNull())
        m_server->setWebSocketHandover({});
    {
        // A socket thread handing a socket over meanwhile finishes first.
        QMutexLocker lock(&m_handoff->mutex);
        m_handoff->workers.clear();
    }
    for (size_t i = 0; i < m_workers.size(); ++i) {
        WebSocketStreamWorker* worker = m_workers[i];
        // The sockets live in the worker's thread, so they are aborted there. The call blocks
        // until that is done; quitting first would leave it without an event loop to run in. Once
        // wait returns, nothing runs in the thread and the worker can be deleted from here.
        QMetaObject::invokeMethod(worker, [worker] { worker->abortAll(); }, Qt::BlockingQueuedConnection);
        m_threads[i]->quit();
        m_threads[i]->wait();
        delete worker;
        delete m_threads[i];
    }
}

void WebSocketServer::handleConnection(QTcpSocket* socket)
{
    handOff(m_handoff, socket);
}

std::function<void(QTcpSocket*)> WebSocketServer::handover() const
{
    return [handoff = m_handoff](QTcpSocket* socket) { handOff(handoff, socket); };
}

// Static, and given the handoff instead of the server, because a closure from handover() may still
// be called when the server is gone; it then finds an empty worker list.
void WebSocketServer::handOff(const std::shared_ptr<Handoff>& handoff, QTcpSocket* socket)
{
    QMutexLocker lock(&handoff->mutex);
    if (handoff->workers.empty()) {
        lock.unlock();
        socket->deleteLater();
        return;
    }
    WebSocketStreamWorker* worker = handoff->workers[handoff->next];
    handoff->next = (handoff->next + 1) % handoff->workers.size();
    // Qt refuses to move an object that has a parent, and an object can be pushed to another
    // thread only from the one it lives in. So the move happens here, before the worker is told of
    // the socket.
    socket->setParent(nullptr);
    socket->moveToThread(worker->thread());
    // Posted under the lock: the workers cannot go in between, and when one goes before the
    // event runs, the event's deletion deletes the socket.
    const auto held = std::make_shared<HeldUntilTaken<QTcpSocket>>(socket);
    QMetaObject::invokeMethod(worker, [worker, held] { worker->handshake(held->take()); }, Qt::QueuedConnection);
}

// The opening key names a socket parked in that worker until accept or refuse takes it. Keys are
// counted per worker, so a key means nothing without the worker index.
void WebSocketServer::onOpened(int workerIndex, qint64 openingKey, const QList<QByteArray>& sessionCookieValues)
{
    WebSocketStreamWorker* worker = m_workers[size_t(workerIndex)];
    UserSession* session = authenticate(sessionCookieValues);
    if (session == nullptr) {
        QMetaObject::invokeMethod(worker, [worker, openingKey] { worker->refuse(openingKey); }, Qt::QueuedConnection);
        return;
    }
    // Counted here for all workers together, so a stream id is unique across them, unlike an
    // opening key.
    const qint64 streamId = m_nextStreamId++;
    Stream stream;
    stream.userId = session->userId();
    stream.worker = workerIndex;
    // Shared with the worker's connection, which lets furthestBehindBytes and shedFurthestBehind
    // read it without asking the worker.
    stream.backlog = std::make_shared<WebSocketStreamBacklog>();
    // Events for the stream are queued after this, so it is the worker's before they come.
    QMetaObject::invokeMethod(
        worker,
        [worker, openingKey, streamId, limits = m_limits, backlog = stream.backlog, budget = m_budget] {
            worker->accept(openingKey, streamId, limits, backlog, budget);
        },
        Qt::QueuedConnection);
    stream.sessionEnd = connect(session, &QObject::destroyed, this, [this, streamId] { onSessionEnded(streamId); });
    m_streams.insert(streamId, stream);
    // One list per worker, so an event needs one call per worker. With three workers, a user whose
    // single stream 7 is on worker 1 has [[], [7], []].
    QList<QList<qint64>>& byWorker = m_streamIdsByUserId[stream.userId];
    if (byWorker.isEmpty())
        byWorker.resize(qsizetype(m_workers.size()));
    byWorker[workerIndex].append(streamId);
}

UserSession* WebSocketServer::authenticate(const QList<QByteArray>& sessionCookieValues) const
{
    if (m_server.isNull())
        return nullptr;
    for (const QByteArray& value : sessionCookieValues) {
        QByteArray userSessionId;
        if (!ByteArrayUtil::fromHexQuietly(value, &userSessionId)) {
            // Just the length is logged, as a value that names a live session is all it takes to
            // open a stream.
            static LogRateLimiter limiter(QStringLiteral("Unreadable WebSocket session cookies"));
            if (limiter.allow())
                qCritical() << "Cannot parse userSessionIdHex:" << value.size();
            return nullptr;
        }
        if (UserSession* session = m_server->userSessionPool()->findUserSessionByUserSessionId(userSessionId))
            return session;
    }
    return nullptr;
}

void WebSocketServer::startWorkers()
{
    // Eight cores give 4 workers, sixteen give 8 cut to 4, and a single core gives 0 raised to 1.
    const int workerCount = qBound(1, QThread::idealThreadCount() / 2, MaxWorkerThreads);
    for (int i = 0; i < workerCount; ++i) {
        auto* thread = new QThread();
        thread->setObjectName(QStringLiteral("WebSocket %1").arg(i));
        auto* worker = new WebSocketStreamWorker();
        worker->moveToThread(thread);
        // Emitted from the new thread, where the worker already lives, so the slot lowers the
        // priority of that thread and not of this one.
        connect(thread, &QThread::started, worker, &WebSocketStreamWorker::yieldToAnswers);
        connect(worker, &WebSocketStreamWorker::streamEnded, this, &WebSocketServer::onStreamEnded);
        // With this server as context the lambda runs in the server's thread. The captured index
        // tells onOpened whose key it got.
        connect(worker, &WebSocketStreamWorker::opened, this,
                [this, i](qint64 key, const QList<QByteArray>& values) { onOpened(i, key, values); });
        // An event dispatcher has to be in place before its thread starts, as a starting thread
        // creates a default one if it has none.
        EpollEventDispatcher::install(thread);
        thread->start();
        m_threads.push_back(thread);
        m_workers.push_back(worker);
    }
    QMutexLocker lock(&m_handoff->mutex);
    m_handoff->workers = m_workers;
}

void WebSocketServer::onSessionEnded(qint64 streamId)
{
    const auto stream = m_streams.constFind(streamId);
    if (stream == m_streams.cend())
        return;
    // Leaves the entry in m_streams, so the iterator stays valid and the stream still counts as
    // connected until its worker reports the end.
    unindex(streamId);
    WebSocketStreamWorker* worker = m_workers[size_t(stream->worker)];
    post(worker, [worker, streamId] { worker->closeStream(streamId); });
}

void WebSocketServer::post(WebSocketStreamWorker* worker, std::function<void()> call)
{
    m_outbox.push_back({worker, std::move(call)});
    // The first call of a batch schedules the flush and later ones join it: three posts in one
    // pass make one flush.
    if (m_outbox.size() == 1)
        QMetaObject::invokeMethod(this, &WebSocketServer::flushOutbox, Qt::QueuedConnection);
}

void WebSocketServer::flushOutbox()
{
    // Emptied before the loop, so a call posted from then on starts a new batch with its own
    // flush. Calls to the same worker keep their order.
    const std::vector<WorkerCall> calls = std::exchange(m_outbox, {});
    for (const WorkerCall& call : calls)
        QMetaObject::invokeMethod(call.worker, call.call, Qt::QueuedConnection);
}

void WebSocketServer::onStreamEnded(qint64 streamId)
{
    // Has to precede the take, since unindex finds the user and the worker through the entry in
    // m_streams. For a stream unindexed earlier, by its session's end or by shedding, it changes
    // nothing.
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
    // A user without streams must not stay in the index: viewersWithStreams takes the mere
    // presence of the key as having a stream.
    m_streamIdsByUserId.erase(byWorker);
}

void WebSocketServer::onEngineEvent(const EngineEvent& event, const EngineEventAudience& audience)
{
    // Shedding in an earlier round may have closed a listed user's last stream. The lookup then
    // gives an empty list and no worker is called.
    for (const qint64 userId : viewersWithStreams(event, audience)) {
        // A copy: the lists are shared with the calls below, not copied.
        const QList<QList<qint64>> byWorker = m_streamIdsByUserId.value(userId);
        // The server is not null here, as viewersWithStreams returns no users without one.
        const QList<JsonEvent> events = JsonEventFactory(m_server->engine(), userId).createFrom(event);
        if (events.isEmpty())
            continue;
        QStringList texts;
        texts.reserve(events.size());
        for (const JsonEvent& jsonEvent : events)
            texts.append(jsonEvent.stringify());
        CommitGate* gate = CommitGate::global();
        const bool holding = gate->isHolding();
        // Sending can shed streams and so change the index in the middle of this loop; byWorker is
        // a snapshot that this does not touch. Ids of streams closed meanwhile are skipped by the
        // worker.
        for (qsizetype i = 0; i < byWorker.size(); ++i) {
            const QList<qint64>& streamIds = byWorker.at(i);
            if (streamIds.isEmpty())
                continue;
            WebSocketStreamWorker* worker = m_workers[size_t(i)];
            const auto send = [this, worker, streamIds, texts] {
                // Counted from now until the last of the streams has handed them to its socket.
                auto shared = std::make_shared<const WebSocketTexts>(texts, m_budget);
                post(worker, [worker, streamIds, shared] { worker->send(streamIds, shared); });
                shedFurthestBehind();
            };
            // While the gate is holding, the texts do not count towards the budget yet, because
            // the counted object is made inside send.
            if (!holding) {
                send();
                continue;
            }
            // Events of a change that was not stored never reach the browser: the streams end instead.
            gate->hold(worker, send, [this, worker, streamIds] {
                post(worker, [worker, streamIds] { worker->abortStreams(streamIds); });
            });
        }
    }
}

qint64 WebSocketServer::furthestBehindBytes() const
{
    qint64 bytes = 0;
    for (const Stream& stream : m_streams)
        bytes = qMax(bytes, stream.backlog->bytes());
    return bytes;
}

void WebSocketServer::shedFurthestBehind()
{
    // With a bound of 100, 150 held and 20 of it in streams already going, rest starts at 130. If
    // the others have 40 and 25 queued, closing the one with 40 brings rest to 90 and the loop
    // stops.
    const qint64 held = m_budget->bytes();
    if (held <= m_limits.maxAllStreamsBytes)
        return;
    // What the streams closed already still hold goes with them.
    qint64 rest = held;
    for (const Stream& stream : std::as_const(m_streams)) {
        if (stream.isGoing)
            rest -= stream.backlog->bytes();
    }
    while (rest > m_limits.maxAllStreamsBytes) {
        auto furthest = m_streams.end();
        qint64 furthestBytes = 0;
        for (auto it = m_streams.begin(); it != m_streams.end(); ++it) {
            // The comparison is strict and starts from 0, so a stream with nothing queued is not
            // chosen.
            const qint64 bytes = it->backlog->bytes();
            if (!it->isGoing && bytes > furthestBytes) {
                furthest = it;
                furthestBytes = bytes;
            }
        }
        // No open stream has anything queued, so closing more would free nothing, even if rest is
        // still over the bound.
        if (furthest == m_streams.end())
            return;
        static LogRateLimiter limiter(QStringLiteral("WebSocket streams over their bound"));
        if (limiter.allow())
            qCritical() << "WebSocket streams hold" << held << "bytes unsent, over their bound of"
                        << m_limits.maxAllStreamsBytes << "; closing the stream furthest behind, unsent bytes:" << furthestBytes;
        // The bytes are released later, when the worker acts. The mark lets the next call subtract
        // them instead of closing further streams for the same excess.
        furthest->isGoing = true;
        const qint64 streamId = furthest.key();
        WebSocketStreamWorker* worker = m_workers[size_t(furthest->worker)];
        unindex(streamId);
        post(worker, [worker, streamId] { worker->goAway(streamId); });
        rest -= furthestBytes;
    }
}

QList<qint64> WebSocketServer::viewersWithStreams(const EngineEvent& event, const EngineEventAudience& audience) const
{
    if (m_streamIdsByUserId.isEmpty() || m_server.isNull())
        return {};
    // Selects where the users come from: the notify list for a deleted room, the members of the
    // audience's rooms for the types below it, and nobody for other events.
    switch (event.type().value()) {
    case EngineEventType::RoomDeleted: {
        QList<qint64> viewers;
        for (const qint64 userId : audience.usersToNotify) {
            if (m_streamIdsByUserId.contains(userId))
                viewers.append(userId);
        }
        return viewers;
    }
    // By the rooms of the audience.
    case EngineEventType::RoomCreated:
    case EngineEventType::RoomUpdated:
    case EngineEventType::TextMessagesCreated:
    case EngineEventType::TextMessagesUpdated:
    case EngineEventType::TextMessageDeleted:
    case EngineEventType::AttachmentUpdated:
    case EngineEventType::AttachmentDeleted:
        break;
    default:
        return {};
    }
    // A user who is in several rooms of the audience is listed once; a second entry would send the
    // same texts again.
    QSet<qint64> seen;
    QList<qint64> viewers;
    for (const EngineEventAudience::Room& room : audience.rooms) {
        // With 5000 members and 30 users with streams, the 30 are walked and looked up among the
        // members; with 3 members, the 3 are looked up in the index.
        const FlatSet<qint64>& members = room.memberIds;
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
