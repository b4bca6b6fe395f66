#include "TcpSocketWorker.h"

#include "DataFrame.h"
#include "FreedMemoryReturn.h"
#include "GreenTimer.h"
#include "HandshakeRequest.h"
#include "LogRateLimiter.h"
#include "SharedOutgoingFrames.h"

#include <QDateTime>
#include <QDebug>
#include <QSslSocket>

using client_server_protocol::HandshakeRequest;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;

namespace tcp_connection_impl {

TcpSocketWorker::TcpSocketWorker(QTcpSocket* socket, std::shared_ptr<TrafficAccount> traffic, int readTimeoutMillis)
    : m_socket(socket)
    , m_stats(socket->peerAddress())
    , m_readTimeoutMillis(readTimeoutMillis)
    , m_traffic(std::move(traffic))
{
    m_socket->setParent(this);
}

TcpSocketWorker::~TcpSocketWorker()
{
    delete m_socket;
    m_socket = nullptr;
    m_stats.onSocketDestroyed();
    qDebug().noquote() << "Destroyed;" << m_stats.toStringForLog();
    FreedMemoryReturn::afterConnectionEnd(m_peakHeldBytes);
}

void TcpSocketWorker::init()
{
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setReadBufferSize(SocketReadBufferSize);

    m_pingTimer = new GreenTimer(this);
    connect(m_pingTimer, &GreenTimer::timeout, this, &TcpSocketWorker::onPingTimeout);
    m_pingTimer->setInterval(m_readTimeoutMillis);
    m_pingTimer->setSingleShot(true);
    m_pingTimer->start();

    connect(m_socket, &QTcpSocket::readyRead, this, &TcpSocketWorker::onSocketReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &TcpSocketWorker::onSocketDisconnectedFromHost);
    // A TLS socket's own write signal tells only that it has encrypted the bytes.
    if (auto* sslSocket = qobject_cast<QSslSocket*>(m_socket))
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, &TcpSocketWorker::onBytesTaken);
    else
        connect(m_socket, &QTcpSocket::bytesWritten, this, &TcpSocketWorker::onBytesTaken);
    // Bytes that came with the TLS handshake wait in the socket already and bring no readyRead:
    // taken now, not at a timer's tick.
    onSocketReadyRead();
    // A peer that left while the socket was on its way here was reported to nobody.
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        onSocketDisconnectedFromHost();
}

void TcpSocketWorker::onSocketReadyRead()
{
    // While paused the bytes stay in the socket, whose bounded buffer makes TCP push back.
    if (m_isReadingPaused)
        return;
    m_lastReadUtcMillis = QDateTime::currentMSecsSinceEpoch();
    m_pingTimer->start();

    // One allocation of the exact size: readAll() grows its result in steps.
    const QByteArray bytes = m_socket->read(m_socket->bytesAvailable());
    m_stats.onDataReceived(bytes.size());
    m_inBuffer.append(bytes);
    decodeFrames();
    updateReading();
}

void TcpSocketWorker::decodeFrames()
{
    m_isHandOverBlocked = false;
    forever {
        if (!mayHandOver()) {
            m_isHandOverBlocked = true;
            return;
        }
        const qsizetype sizeBefore = m_inBuffer.size();
        const DataFrame frame = DataFrame::readFrom(&m_inBuffer, MaxFramePayloadSize);
        if (frame.isNull()) {
            // A damaged frame was dropped: complete frames behind it are taken now, not only
            // when the client sends again.
            if (m_inBuffer.size() < sizeBefore)
                continue;
            break;
        }
        const QByteArray payload = frame.data();
        NetworkMessage* decoded = NetworkMessage::createFromByteArray(payload);
        if (decoded == nullptr) {
            static LogRateLimiter limiter(QStringLiteral("Undecodable frames"));
            if (limiter.allow())
                qCritical() << "Cannot create NetworkMessage from DataFrame.";
            continue;
        }
        const qint64 size = payload.size();
        m_traffic->addRequestBytes(size);
        m_traffic->addQueued();
        const std::shared_ptr<TrafficAccount> traffic = m_traffic;
        onNetworkMessageCreated(QSharedPointer<NetworkMessage>(decoded, [traffic, size](NetworkMessage* message) {
            delete message;
            traffic->releaseRequestBytes(size);
        }));
    }
    // Every frame the peer sent before it left is on its way: now its end follows them.
    if (m_isDisconnectPending)
        reportDisconnection();
}

bool TcpSocketWorker::mayHandOver()
{
    // Beyond any of these the frames wait undecoded, so that no more answers come of them: the
    // poll, the peer's reading and the worker's taking of what was posted to it look again, and
    // the main thread wakes the worker once it has taken half of its queue.
    return m_traffic->requestBytes() + unsentBytes() <= TrafficAccount::MaxHeldBytes
           && m_traffic->postedCount() < TrafficAccount::MaxPostedMessages
           && (m_traffic->hasRoomForMessage() || m_traffic->waitForRoom());
}

void TcpSocketWorker::updateReading()
{
    if (m_isDisconnectReported)
        return;
    const qint64 heldBytes = m_traffic->requestBytes() + m_inBuffer.size() + unsentBytes();
    m_peakHeldBytes = qMax(m_peakHeldBytes, heldBytes);
    const bool mayRead = !m_isHandOverBlocked && heldBytes <= TrafficAccount::MaxHeldBytes;
    if (mayRead == !m_isReadingPaused)
        return;
    if (!mayRead) {
        m_isReadingPaused = true;
        // Held back by the server: not silence of the peer. Unsent answers restart it below.
        m_pingTimer->stop();
        if (m_pausePollTimer == nullptr) {
            m_pausePollTimer = new GreenTimer(this);
            m_pausePollTimer->setInterval(PausePollMillis);
            connect(m_pausePollTimer, &GreenTimer::timeout, this, &TcpSocketWorker::resume);
        }
        m_pausePollTimer->start();
        watchUnsentWhilePaused();
        return;
    }
    m_isReadingPaused = false;
    m_pausePollTimer->stop();
    if (!m_isDisconnectPending)
        m_pingTimer->start();
    // Bytes the socket took meanwhile bring no further readyRead.
    if (m_socket->bytesAvailable() > 0)
        onSocketReadyRead();
}

void TcpSocketWorker::resume()
{
    if (m_isHandOverBlocked)
        decodeFrames();
    updateReading();
}

void TcpSocketWorker::onRoomForMessages()
{
    if (m_isHandOverBlocked)
        resume();
}

void TcpSocketWorker::onBytesTaken()
{
    flushOutBuffer();
    if (!m_isReadingPaused)
        return;
    // The peer reads: the time-out starts again.
    if (m_pingTimer->isActive())
        m_pingTimer->start();
    watchUnsentWhilePaused();
    resume();
}

void TcpSocketWorker::watchUnsentWhilePaused()
{
    if (!m_isReadingPaused || m_isDisconnectPending || m_isDisconnectReported)
        return;
    if (unsentBytes() == 0)
        m_pingTimer->stop();
    else if (!m_pingTimer->isActive())
        m_pingTimer->start();
}

void TcpSocketWorker::onNetworkMessageCreated(QSharedPointer<NetworkMessage> message)
{
    if (message->type() == NetworkMessageType::HandshakeRequest) {
        const auto& handshake = static_cast<const HandshakeRequest&>(*message);
        m_isCompressionEnabled = handshake.networkMessageTypesSupportedByClient().contains(
            short(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark));
    }
    emit networkMessageCreated(message);
}

void TcpSocketWorker::sendToClientWithDeletion(QSharedPointer<NetworkMessage> message)
{
    m_traffic->takePosted();
    // An answer for a peer that has gone is dropped without a line: a flood of requests would
    // otherwise write one for each.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    queueFrame(DataFrame(message->toByteArray(m_isCompressionEnabled)).toByteArray());
    onPostedTaken();
}

void TcpSocketWorker::sendSharedFrames(const std::shared_ptr<const SharedOutgoingFrames>& frames)
{
    m_traffic->takePosted();
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    queueFrame(frames->frame(m_isCompressionEnabled));
    onPostedTaken();
}

void TcpSocketWorker::onPostedTaken()
{
    if (m_isHandOverBlocked && m_traffic->postedCount() <= TrafficAccount::MaxPostedMessages / 2)
        resume();
}

void TcpSocketWorker::queueFrame(const QByteArray& frame)
{
    if (frame.isEmpty())
        return;
    if (unsentBytes() + frame.size() > OutBufferCap) {
        static LogRateLimiter limiter(QStringLiteral("Refused answers"));
        if (limiter.allow())
            qCritical() << "Unable to send networkMessage to client because m_outBuffer is full.";
        // A dropped message would leave the client waiting on a connection that looks healthy.
        abortConnection();
        return;
    }
    // Small frames go into chunks of their own, which keeps the many small answers to a peer
    // that reads slowly from costing an allocation each; a large one, maybe shared, goes whole.
    if (frame.size() >= OutChunkBytes / 4) {
        m_outFrames.append(frame);
    } else if (m_outFrames.isEmpty() || m_outFrames.constLast().size() + frame.size() > OutChunkBytes
               || m_outFrames.constLast().capacity() < OutChunkBytes) {
        QByteArray chunk;
        chunk.reserve(OutChunkBytes);
        chunk.append(frame);
        m_outFrames.append(chunk);
    } else {
        m_outFrames.last().append(frame);
    }
    m_outQueuedBytes += frame.size();
    flushOutBuffer();
    watchUnsentWhilePaused();
}

qint64 TcpSocketWorker::unwrittenSocketBytes() const
{
    // A TLS socket encrypts at once what it is given and keeps the encrypted bytes to write.
    const auto* sslSocket = qobject_cast<const QSslSocket*>(m_socket);
    return m_socket->bytesToWrite() + (sslSocket != nullptr ? sslSocket->encryptedBytesToWrite() : 0);
}

void TcpSocketWorker::flushOutBuffer()
{
    // Several retries may be pending; an earlier one may have written everything.
    while (!m_outFrames.isEmpty() && unwrittenSocketBytes() < SocketWriteAheadBytes) {
        const QByteArray& head = m_outFrames.constFirst();
        const qint64 written = m_socket->write(head.constData() + m_outHeadOffset, head.size() - m_outHeadOffset);
        if (written < 0) {
            static LogRateLimiter limiter(QStringLiteral("Orphaned answers"));
            if (limiter.allow())
                qCritical().noquote() << "QTcpSocket write error; peer:" << m_stats.peerAddress().toString();
            // A closed socket never takes them: kept, they would pile up to the cap until the worker goes.
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                clearOutFrames();
            return;
        }
        m_stats.onDataSent(written);
        m_outQueuedBytes -= written;
        m_outHeadOffset += written;
        if (m_outHeadOffset < head.size()) {
            qDebug() << "Not all data has been sent to the client. Another flushOutBuffer call will be made.";
            GreenTimer::singleShot(FlushRetryMillis, this, &TcpSocketWorker::flushOutBuffer);
            break;
        }
        m_outFrames.removeFirst();
        m_outHeadOffset = 0;
    }
    m_socket->flush();
}

void TcpSocketWorker::clearOutFrames()
{
    m_outFrames.clear();
    m_outHeadOffset = 0;
    m_outQueuedBytes = 0;
}

void TcpSocketWorker::onPingTimeout()
{
    const qint64 sinceMillis = QDateTime::currentMSecsSinceEpoch() - m_lastReadUtcMillis;
    if (m_isReadingPaused) {
        // Paused with answers waiting: the peer has taken none of them for the whole time-out.
        static LogRateLimiter limiter(QStringLiteral("Peers not reading"));
        if (limiter.allow()) {
            qWarning().noquote() << "Closing a native connection whose peer has not read for"
                                 << m_readTimeoutMillis / 1000 << "s; unsent:" << unsentBytes()
                                 << "bytes, peer:" << m_stats.peerAddress().toString();
        }
    } else {
        qDebug().noquote() << "Ping timeout; timeout:" << sinceMillis << ", peer:" << m_stats.peerAddress().toString();
    }
    abortConnection();
}

void TcpSocketWorker::abortConnection()
{
    if (m_pingTimer != nullptr)
        m_pingTimer->stop();
    if (m_pausePollTimer != nullptr)
        m_pausePollTimer->stop();
    // Frames still waiting are dropped with the connection.
    m_isAborted = true;
    m_inBuffer.clear();
    clearOutFrames();
    m_socket->abort();
    if (m_isDisconnectPending)
        reportDisconnection();
}

void TcpSocketWorker::onSocketDisconnectedFromHost()
{
    if (m_isDisconnectReported || m_isDisconnectPending)
        return;
    if (m_isAborted) {
        reportDisconnection();
        return;
    }
    m_isDisconnectPending = true;
    if (m_pingTimer != nullptr)
        m_pingTimer->stop();
    // What the peer sent before it left is served first, also what a paused worker left in the
    // socket: the socket takes no more.
    if (m_socket->bytesAvailable() > 0) {
        const QByteArray bytes = m_socket->read(m_socket->bytesAvailable());
        m_stats.onDataReceived(bytes.size());
        m_inBuffer.append(bytes);
    }
    decodeFrames();
    updateReading();
}

void TcpSocketWorker::reportDisconnection()
{
    m_isDisconnectPending = false;
    m_isDisconnectReported = true;
    if (m_pausePollTimer != nullptr)
        m_pausePollTimer->stop();
    qDebug().noquote() << "Disconnected From Host; peer:" << m_stats.peerAddress().toString();
    emit disconnectedFromHost();
}

}  // namespace tcp_connection_impl
