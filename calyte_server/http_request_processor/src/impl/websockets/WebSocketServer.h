#pragma once

#include "WebSocketBacklog.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;
class QThread;

class CalyteServer;
class EngineEvent;
class UserSession;
struct EngineEventAudience;

namespace http_request_processor_impl {

class WebSocketStreamWorker;

// The browsers' event streams. It never listens: the server core hands it sockets it accepted
// (and wrapped in TLS) on the shared port, in their socket threads. Each socket goes to one of a
// few worker threads, round robin, which performs the opening handshake (an opening request that
// names an Origin other than the server's own, https, the request's Host and port, is answered
// 403 before anything else), then writes and ends the stream. Only the session lookup of an
// opened stream runs here, on the main thread: it is accepted by its "CalyteUserSessionId"
// cookie only. Sockets of refused and ended streams are deleted on the next pass of their
// worker's event loop. The server alone hears the engine's events, as the router's
// WebSocketStreams sink: an event's texts are made once per user it concerns and handed, in one
// call per worker, to that user's streams, found by user id. A stream whose browser falls too far
// behind is closed with 1001, and past the bound of all streams the one furthest behind
// (WebSocketStreamLimits).
class WebSocketServer : public QObject
{
    Q_OBJECT

public:
    // Threads for the streams: one per two cores (the answers of the socket threads are not
    // kept waiting behind a fan-out), at least one, up to this many.
    static constexpr int MaxWorkerThreads = 4;

    WebSocketServer(CalyteServer* server, QObject* parent);
    ~WebSocketServer() override;

    // Takes the socket over, in any thread: it moves to a worker for its handshake.
    void handleConnection(QTcpSocket* socket);
    // The same for the socket threads of the server's listener, which hand sockets to it while
    // this server exists.
    std::function<void(QTcpSocket*)> handover() const;
    // The session of the first "CalyteUserSessionId" cookie value naming a live one; null when
    // none does or a value is not hex (no later one is then tried).
    UserSession* authenticate(const QList<QByteArray>& sessionCookieValues) const;

    // Streams accepted and not yet ended on their worker.
    int connectionCount() const { return static_cast<int>(m_streams.size()); }
    // For the streams accepted from now on; tests only.
    void setLimits(const WebSocketStreamLimits& limits) { m_limits = limits; }
    // What all streams hold on their way to their browsers, and the most one of them has queued.
    qint64 bytesHeld() const { return m_budget->bytes(); }
    qint64 furthestBehindBytes() const;

private:
    // What the socket threads share with this server; outlives it while they hold it.
    struct Handoff;

    static void handOff(const std::shared_ptr<Handoff>& handoff, QTcpSocket* socket);
    void startWorkers();
    void onOpened(int workerIndex, qint64 openingKey, const QList<QByteArray>& sessionCookieValues);
    // What goes to the workers waits for the main thread's next pass, in order: the answers that
    // a commit releases reach their socket threads before the streams' texts start to go out.
    void post(WebSocketStreamWorker* worker, std::function<void()> call);
    void flushOutbox();
    void onSessionEnded(qint64 streamId);
    void onStreamEnded(qint64 streamId);
    // Events no longer reach the stream.
    void unindex(qint64 streamId);
    void onEngineEvent(const EngineEvent& event, const EngineEventAudience& audience);
    // Past the bound of all streams, closes those furthest behind until the rest fit.
    void shedFurthestBehind();
    // The users with streams whom the event may concern (the factory decides what each one sees).
    QList<qint64> viewersWithStreams(const EngineEvent& event, const EngineEventAudience& audience) const;

    struct Stream
    {
        qint64 userId = 0;
        int worker = 0;
        QMetaObject::Connection sessionEnd;
        std::shared_ptr<WebSocketStreamBacklog> backlog;
        // Closed for the bound of all streams, not yet ended.
        bool isGoing = false;
    };

    struct WorkerCall
    {
        WebSocketStreamWorker* worker;
        std::function<void()> call;
    };

    QPointer<CalyteServer> m_server;
    std::vector<QThread*> m_threads;
    std::vector<WebSocketStreamWorker*> m_workers;
    const std::shared_ptr<Handoff> m_handoff;
    qint64 m_nextStreamId = 1;
    QHash<qint64, Stream> m_streams;
    // The streams of live sessions by user, then by worker, in the order they were accepted.
    QHash<qint64, QList<QList<qint64>>> m_streamIdsByUserId;
    std::vector<WorkerCall> m_outbox;
    WebSocketStreamLimits m_limits;
    const std::shared_ptr<WebSocketStreamBudget> m_budget;
};

}  // namespace http_request_processor_impl
