/*
 * Feeds one browser's socket from a queue of event texts and watches how far the client falls
 * behind. sendTexts appends to the queue and feed moves texts to the socket while it holds less
 * than SendWindow unsent; bytes written by the socket trigger the next feed. takeStock records
 * what is unsent in the shared budget and backlog. checkBehind must be called at intervals: it
 * closes a late stream through goAway, after which no text is accepted, and later aborts it if the
 * client does not take the rest.
 */
#include "WebSocketConnection.h"

#include "LogRateLimiter.h"

#include <QDebug>
#include <QSslSocket>
#include <QWebSocket>
#include <chrono>

namespace http_request_processor_impl {

namespace {

LogRateLimiter& notReadLimiter()
{
    static LogRateLimiter limiter(QStringLiteral("WebSocket streams not read"));
    return limiter;
}

}  // namespace

WebSocketConnection::WebSocketConnection(QWebSocket* socket, QTcpSocket* tcpSocket, const WebSocketStreamLimits& limits,
                                         const std::shared_ptr<WebSocketStreamBacklog>& backlog,
                                         const std::shared_ptr<WebSocketStreamBudget>& budget, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_tcpSocket(tcpSocket)
    , m_limits(limits)
    , m_backlog(backlog)
    , m_budget(budget)
{
    connect(socket, &QWebSocket::disconnected, this, &WebSocketConnection::disconnected);
    // A socket can reach the unconnected state without its disconnected signal; the stream ends then too.
    connect(socket, &QWebSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        // Together with the connection above, one ending can emit disconnected twice, so its
        // receivers must tolerate a repeat, as dropQueue does.
        if (state == QAbstractSocket::UnconnectedState)
            emit disconnected();
    });
    connect(this, &WebSocketConnection::disconnected, this, &WebSocketConnection::dropQueue);
    if (tcpSocket != nullptr) {
        connect(tcpSocket, &QTcpSocket::bytesWritten, this, &WebSocketConnection::onSocketWritten);
        // Queued behind the WebSocket's own handling of the bytes.
        connect(tcpSocket, &QIODevice::readyRead, this, &WebSocketConnection::onClientInput, Qt::QueuedConnection);
        // A TLS socket reports the plain bytes once encrypted, the encrypted ones once sent.
        if (auto* sslSocket = qobject_cast<QSslSocket*>(tcpSocket))
            connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, &WebSocketConnection::onSocketWritten);
    }
}

WebSocketConnection::~WebSocketConnection()
{
    dropQueue();
    // The budget is shared with other streams, so this stream's unsent bytes have to be taken out
    // of it here.
    m_budget->add(-m_unsent);
    m_unsent = 0;
    m_backlog->set(0);
}

qint64 WebSocketConnection::monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WebSocketConnection::sendTexts(const std::shared_ptr<const WebSocketTexts>& texts)
{
    if (m_socket.isNull() || isGoing() || texts->texts().isEmpty())
        return;
    // An event fits whatever its size while nothing waits: only a client that left others
    // unread is cut.
    if (m_queuedBytes > 0 && m_queuedBytes + texts->bytes() > m_limits.maxBehindBytes) {
        if (notReadLimiter().allow())
            qCritical() << "WebSocket client does not read its events, closing the stream; unsent bytes:"
                        << m_queuedBytes + m_unsent;
        goAway();
        return;
    }
    m_queue.push_back(Queued{texts, 0, monotonicMs()});
    m_queuedBytes += texts->bytes();
    feed();
}

void WebSocketConnection::feed()
{
    // The window is tested before a text is handed over, not against its size: at 65535 unsent
    // bytes a text of any length still goes out, and the next one waits.
    while (!m_socket.isNull() && !m_queue.empty() && unwrittenBytes() < SendWindow) {
        Queued& queued = m_queue.front();
        // A copy: the texts may go with their entry.
        const QString text = queued.texts->texts().at(queued.next++);
        m_queuedBytes -= WebSocketTexts::bytesOf(text);
        m_longestUnsentText = qMax(m_longestUnsentText, WebSocketTexts::bytesOf(text));
        // The entry is settled before the send, so the queue and its byte count are already right
        // if the socket's signals lead back here. The reference must not be used after the pop.
        if (queued.next == queued.texts->texts().size())
            m_queue.pop_front();
        m_socket->sendTextMessage(text);
    }
    takeStock(monotonicMs());
}

void WebSocketConnection::onSocketWritten()
{
    // Any progress restarts the stall clock. A closing stream is only counted from here on, not
    // fed.
    m_lastSentMs = monotonicMs();
    m_isStallSeen = false;
    if (isGoing())
        takeStock(m_lastSentMs);
    else
        feed();
}

void WebSocketConnection::onClientInput()
{
    if (m_socket.isNull())
        return;
    takeStock(monotonicMs());
    // The texts keep the socket within the window and one text: the rest answers the client's frames.
    if (m_unsent <= SendWindow + m_longestUnsentText + m_limits.maxBehindBytes)
        return;
    if (notReadLimiter().allow())
        qCritical() << "WebSocket client does not read the answers to its frames, aborting the stream; unsent bytes:"
                    << m_unsent;
    abort();
}

void WebSocketConnection::takeStock(qint64 nowMs)
{
    const qint64 unsent = unwrittenBytes();
    if (unsent == 0)
        m_longestUnsentText = 0;
    if (unsent != m_unsent) {
        // The stall clock starts with the first unsent byte; otherwise a long idle time would
        // count as a stall as soon as something is sent.
        if (m_unsent == 0)
            m_lastSentMs = nowMs;
        // Only the difference is added, because the budget already contains this stream's previous
        // count.
        m_budget->add(unsent - m_unsent);
        m_unsent = unsent;
    }
    m_backlog->set(m_queuedBytes + m_unsent);
}

void WebSocketConnection::checkBehind(qint64 nowMs)
{
    if (m_socket.isNull())
        return;
    takeStock(nowMs);
    if (isGoing()) {
        // The first limit starts anew whenever bytes go out, the second does not: with the
        // defaults, a client taking a little every 5 seconds is aborted 30 seconds after the
        // closing began.
        if (nowMs - m_lastSentMs >= m_limits.closeGraceMs || nowMs - m_goingSinceMs >= m_limits.maxBehindMs)
            abort();
        return;
    }
    const qint64 stalledMs = m_unsent > 0 ? nowMs - m_lastSentMs : 0;
    const bool isStalled = m_queuedBytes > m_limits.stalledBehindBytes && stalledMs >= m_limits.stallMs;
    if (isStalled && m_isStallSeen) {
        if (notReadLimiter().allow())
            qCritical() << "WebSocket client does not read its events, closing the stream; unsent bytes:"
                        << m_queuedBytes + m_unsent;
        goAway();
        return;
    }
    m_isStallSeen = isStalled;
    // The larger delay counts: an oldest event queued 12000 ms ago and a socket silent for 31000
    // ms give 31000, past the default of 30000.
    const qint64 behindMs = qMax(m_queue.empty() ? 0 : nowMs - m_queue.front().queuedAtMs, stalledMs);
    if (behindMs < m_limits.maxBehindMs)
        return;
    if (notReadLimiter().allow())
        qCritical() << "WebSocket client does not read its events, closing the stream; behind by" << behindMs
                    << "ms, unsent bytes:" << m_queuedBytes + m_unsent;
    goAway();
}

void WebSocketConnection::goAway()
{
    if (m_socket.isNull() || isGoing())
        return;
    // Set before the socket is closed, so that signals raised by the closing find the stream going
    // and do not feed it. The send time restarts too, which gives the client the full grace
    // period.
    m_goingSinceMs = monotonicMs();
    m_lastSentMs = m_goingSinceMs;
    dropQueue();
    takeStock(m_goingSinceMs);
    m_socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("Events not read in time"));
}

void WebSocketConnection::dropQueue()
{
    m_queue.clear();
    m_queuedBytes = 0;
    // What the socket already holds is not dropped with the queue and stays in the backlog.
    m_backlog->set(m_unsent);
}

void WebSocketConnection::abort()
{
    if (!m_socket.isNull())
        m_socket->abort();
}

void WebSocketConnection::close()
{
    // The queue is left alone here and is dropped once disconnected is emitted.
    if (m_socket.isNull())
        return;
    m_socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
}

qint64 WebSocketConnection::unwrittenBytes() const
{
    if (m_tcpSocket.isNull())
        return 0;
    // A TLS socket encrypts at once what it is given and keeps the encrypted bytes to write.
    const auto* sslSocket = qobject_cast<const QSslSocket*>(m_tcpSocket.data());
    return m_tcpSocket->bytesToWrite() + (sslSocket != nullptr ? sslSocket->encryptedBytesToWrite() : 0);
}

}  // namespace http_request_processor_impl
