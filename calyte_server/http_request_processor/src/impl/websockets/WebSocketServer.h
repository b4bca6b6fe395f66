#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QSet>
#include <QWebSocketServer>
#include <vector>

class QThread;

class CalyteServer;
class EngineEvent;
class UserSession;

namespace http_request_processor_impl {

class WebSocketStreamWorker;

// The browsers' event streams. It never listens: the server core hands it sockets it accepted
// (and wrapped in TLS) on the shared port. An opening request that names an Origin other than
// the server's own (https, the request's Host and port) is answered 403 before anything else;
// then a socket is accepted by its "CalyteUserSessionId" cookie only. Sockets of refused and ended streams are deleted on the next pass of the event
// loop (an ended stream's on its worker's). An accepted stream is handed to one of a few worker
// threads, round robin, which write and end it. The
// server alone listens to the engine: an event's texts are made once per user it concerns and
// handed, in one call per worker, to that user's streams, found by user id.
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
    // Threads for the accepted streams: one per core up to this many.
    static constexpr int MaxWorkerThreads = 4;

    WebSocketServer(CalyteServer* server, QObject* parent);
    ~WebSocketServer() override;

    // Checks the Origin, then performs the opening handshake; a handshake that fails or times out
    // deletes the socket.
    void handleConnection(QTcpSocket* socket);
    // The session of the socket's first "CalyteUserSessionId" cookie naming a live one; null
    // when none does or a cookie is not hex (no later cookie is then tried).
    UserSession* authenticate(QWebSocket* socket) const;

    // Streams accepted and not yet ended on their worker.
    int connectionCount() const { return static_cast<int>(m_streams.size()); }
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
    void startWorkers();
    void onSessionEnded(qint64 streamId);
    void onStreamEnded(qint64 streamId);
    // Events no longer reach the stream.
    void unindex(qint64 streamId);
    void onEngineEvent(const EngineEvent& event);
    // The users with streams whom the event may concern (the factory decides what each one sees).
    QList<qint64> viewersWithStreams(const EngineEvent& event) const;

    struct Stream
    {
        qint64 userId = 0;
        int worker = 0;
        QMetaObject::Connection sessionEnd;
    };

    QPointer<CalyteServer> m_server;
    std::vector<QThread*> m_threads;
    std::vector<WebSocketStreamWorker*> m_workers;
    int m_nextWorker = 0;
    qint64 m_nextStreamId = 1;
    QHash<qint64, Stream> m_streams;
    // The streams of live sessions by user, then by worker, in the order they were accepted.
    QHash<qint64, QList<QList<qint64>>> m_streamIdsByUserId;
    // Sockets handed over whose handshake has not ended yet.
    QList<QPointer<QTcpSocket>> m_handshaking;
    qint64 m_maxUnsentBytes = DefaultMaxUnsentBytes;
};

}  // namespace http_request_processor_impl
