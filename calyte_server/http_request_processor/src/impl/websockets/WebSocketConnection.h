#pragma once

#include "WebSocketBacklog.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>
#include <deque>
#include <memory>

namespace http_request_processor_impl {

// One browser's event stream on its worker thread: sends the texts it is handed as its client
// takes them, the socket holding no more than a window unsent and the rest queued here. A client
// too far behind (WebSocketStreamLimits) has its stream closed with 1001 and reconnects. Owns
// neither socket. The stream is one-way: what the browser sends is ignored.
class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    // Texts go to the socket while it holds less than this unsent.
    static constexpr qint64 SendWindow = 65536;

    // tcpSocket is the connection under the WebSocket: its unsent bytes are the stream's too.
    WebSocketConnection(QWebSocket* socket, QTcpSocket* tcpSocket, const WebSocketStreamLimits& limits,
                        const std::shared_ptr<WebSocketStreamBacklog>& backlog,
                        const std::shared_ptr<WebSocketStreamBudget>& budget, QObject* parent);
    ~WebSocketConnection() override;

    QWebSocket* socket() const { return m_socket; }
    QTcpSocket* tcpSocket() const { return m_tcpSocket; }

    // Queues the texts behind those waiting, or closes the stream when they would take it past
    // its bound.
    void sendTexts(const std::shared_ptr<const WebSocketTexts>& texts);
    // Drops what waits and closes with 1001, the close frame behind what the socket holds.
    void goAway();
    // On the monotonic clock (monotonicMs), called at intervals: closes the stream whose client
    // is too far behind in time, or stalled past its bound, and aborts one closed whose client
    // takes nothing more.
    void checkBehind(qint64 nowMs);
    void abort();

    static qint64 monotonicMs();

public slots:
    // Code 1000, no reason.
    void close();

signals:
    void disconnected();

private:
    struct Queued
    {
        std::shared_ptr<const WebSocketTexts> texts;
        qsizetype next = 0;
        qint64 queuedAtMs = 0;
    };

    bool isGoing() const { return m_goingSinceMs >= 0; }
    // Hands queued texts to the socket while it holds less than the window.
    void feed();
    void onSocketWritten();
    // After the WebSocket took up what the client sent: its answers (pongs) count as unsent too.
    void onClientInput();
    // Counts what the socket holds now.
    void takeStock(qint64 nowMs);
    void dropQueue();
    qint64 unwrittenBytes() const;

    QPointer<QWebSocket> m_socket;
    QPointer<QTcpSocket> m_tcpSocket;
    const WebSocketStreamLimits m_limits;
    const std::shared_ptr<WebSocketStreamBacklog> m_backlog;
    const std::shared_ptr<WebSocketStreamBudget> m_budget;
    std::deque<Queued> m_queue;
    qint64 m_queuedBytes = 0;
    // What the socket held unsent when last counted, in the budget; since when it last sent
    // anything or held nothing.
    qint64 m_unsent = 0;
    qint64 m_lastSentMs = 0;
    // The longest text handed to the socket since it last held nothing.
    qint64 m_longestUnsentText = 0;
    // The previous check found the stream stalled past its bound: a check that follows a long
    // pass of this thread may come before its socket had a chance to send.
    bool m_isStallSeen = false;
    qint64 m_goingSinceMs = -1;
};

}  // namespace http_request_processor_impl
