#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace http_request_processor_impl {

class WebSocketConnection;
class WebSocketStreamBacklog;
class WebSocketStreamBudget;
class WebSocketTexts;
struct WebSocketStreamLimits;

// The streams of one worker thread: their opening handshakes run, their sockets live, are
// written and end here, away from the main thread, which decides each opened stream's session
// and reaches the streams by id through queued calls. Ids unknown here (a stream that ended
// meanwhile) are ignored.
class WebSocketStreamWorker : public QObject
{
    Q_OBJECT

public:
    // Past this a client frame or message closes the stream with 1009.
    static constexpr quint64 MaxIncomingMessageSize = 65536;
    // An opening request whose head does not end within this is answered 400.
    static constexpr qint64 MaxOpeningRequestHeadSize = 16384;

    using QObject::QObject;
    ~WebSocketStreamWorker() override;

    // Takes the socket, already moved to this thread. Checks the Origin, then performs the
    // opening handshake; a handshake that fails or times out deletes the socket. An opened
    // socket waits for accept() or refuse() with the key of opened().
    void handshake(QTcpSocket* socket);
    void accept(qint64 openingKey, qint64 streamId, const WebSocketStreamLimits& limits,
                const std::shared_ptr<WebSocketStreamBacklog>& backlog,
                const std::shared_ptr<WebSocketStreamBudget>& budget);
    // Closes with 1008 "Authentication failed".
    void refuse(qint64 openingKey);

    void send(const QList<qint64>& streamIds, const std::shared_ptr<const WebSocketTexts>& texts);
    void abortStreams(const QList<qint64>& streamIds);
    // Closes with 1001 (going away).
    void goAway(qint64 streamId);
    // Code 1000, no reason.
    void closeStream(qint64 streamId);
    // Aborts every stream and opening and deletes them at once; the thread ends next.
    void abortAll();
    // Called in this worker's thread: the threads that answer requests get the cores first.
    void yieldToAnswers();

signals:
    // The values of the opening request's "CalyteUserSessionId" cookies, in the order sent.
    void opened(qint64 openingKey, const QList<QByteArray>& sessionCookieValues);
    // The stream is gone; its sockets are deleted on the next pass of this thread's loop.
    void streamEnded(qint64 streamId);

private:
    struct Opening
    {
        QWebSocket* socket = nullptr;
        QPointer<QTcpSocket> tcpSocket;
    };

    // The head is complete, or longer than allowed.
    static bool hasOpeningRequestHead(QTcpSocket* socket);
    // Hands the socket on to the handshake, or answers 403 (foreign Origin) or 400 (head too long).
    void passOrigin(QTcpSocket* socket);
    void onHandshakeDone();
    QTcpSocket* takeHandshakingSocket(const QWebSocket* socket);
    void adopt(qint64 streamId, QWebSocket* socket, QTcpSocket* tcpSocket, const WebSocketStreamLimits& limits,
               const std::shared_ptr<WebSocketStreamBacklog>& backlog, const std::shared_ptr<WebSocketStreamBudget>& budget);
    void onDisconnected(qint64 streamId);
    // Each stream's time behind, while there are streams.
    void sweep();

    // Made in this thread on the first handshake.
    QWebSocketServer* m_handshaker = nullptr;
    // Sockets handed over whose handshake has not ended yet.
    QList<QPointer<QTcpSocket>> m_handshaking;
    qint64 m_nextOpeningKey = 1;
    QHash<qint64, Opening> m_openings;
    QHash<qint64, WebSocketConnection*> m_streams;
    QTimer* m_sweepTimer = nullptr;
};

}  // namespace http_request_processor_impl
