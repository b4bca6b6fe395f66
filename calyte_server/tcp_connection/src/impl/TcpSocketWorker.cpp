#include "TcpSocketWorker.h"

#include "DataFrame.h"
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

TcpSocketWorker::TcpSocketWorker(QTcpSocket* socket, std::shared_ptr<InboundBacklog> backlog, int readTimeoutMillis)
    : m_socket(socket)
    , m_stats(socket->peerAddress())
    , m_readTimeoutMillis(readTimeoutMillis)
    , m_backlog(std::move(backlog))
{
    m_socket->setParent(this);
}

TcpSocketWorker::~TcpSocketWorker()
{
    delete m_socket;
    m_socket = nullptr;
    m_stats.onSocketDestroyed();
    qDebug().noquote() << "Destroyed;" << m_stats.toStringForLog();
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
}

void TcpSocketWorker::decodeFrames()
{
    while (!m_isReadingPaused) {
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
        m_backlog->add(size);
        const std::shared_ptr<InboundBacklog> backlog = m_backlog;
        onNetworkMessageCreated(QSharedPointer<NetworkMessage>(decoded, [backlog, size](NetworkMessage* message) {
            delete message;
            backlog->release(size);
        }));
        if (m_backlog->isFull())
            pauseReading();
    }
}

void TcpSocketWorker::pauseReading()
{
    m_isReadingPaused = true;
    // The client is held back by us, not silent.
    m_pingTimer->stop();
    if (m_backlogPollTimer == nullptr) {
        m_backlogPollTimer = new GreenTimer(this);
        m_backlogPollTimer->setInterval(BacklogPollMillis);
        connect(m_backlogPollTimer, &GreenTimer::timeout, this, &TcpSocketWorker::onBacklogPoll);
    }
    m_backlogPollTimer->start();
}

void TcpSocketWorker::onBacklogPoll()
{
    if (m_backlog->isFull())
        return;
    m_backlogPollTimer->stop();
    m_isReadingPaused = false;
    m_pingTimer->start();
    decodeFrames();
    if (!m_isReadingPaused)
        onSocketReadyRead();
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
    // An answer for a peer that has gone is dropped without a line: a flood of requests would
    // otherwise write one for each.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    queueFrame(DataFrame(message->toByteArray(m_isCompressionEnabled)).toByteArray());
}

void TcpSocketWorker::sendSharedFrames(const std::shared_ptr<const SharedOutgoingFrames>& frames)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    queueFrame(frames->frame(m_isCompressionEnabled));
}

void TcpSocketWorker::queueFrame(const QByteArray& frame)
{
    if (frame.isEmpty())
        return;
    if (m_outBuffer.size() + unwrittenSocketBytes() + frame.size() > OutBufferCap) {
        static LogRateLimiter limiter(QStringLiteral("Refused answers"));
        if (limiter.allow())
            qCritical() << "Unable to send networkMessage to client because m_outBuffer is full.";
        // A dropped message would leave the client waiting on a connection that looks healthy.
        abortConnection();
        return;
    }
    if (m_outBuffer.isEmpty())
        m_outBuffer = frame;
    else
        m_outBuffer.append(frame);
    flushOutBuffer();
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
    if (m_outBuffer.isEmpty())
        return;
    const qint64 written = m_socket->write(m_outBuffer);
    if (written < 0) {
        static LogRateLimiter limiter(QStringLiteral("Orphaned answers"));
        if (limiter.allow())
            qCritical().noquote() << "QTcpSocket write error; peer:" << m_stats.peerAddress().toString();
        // A closed socket never takes them: kept, they would pile up to the cap until the worker goes.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            m_outBuffer.clear();
        return;
    }
    m_stats.onDataSent(written);
    if (written >= m_outBuffer.size()) {
        m_outBuffer.clear();
    } else {
        m_outBuffer.remove(0, written);
        qDebug() << "Not all data has been sent to the client. Another flushOutBuffer call will be made.";
        GreenTimer::singleShot(FlushRetryMillis, this, &TcpSocketWorker::flushOutBuffer);
    }
    m_socket->flush();
}

void TcpSocketWorker::onPingTimeout()
{
    qDebug().noquote() << "Ping timeout; timeout:" << (QDateTime::currentMSecsSinceEpoch() - m_lastReadUtcMillis)
                       << ", peer:" << m_stats.peerAddress().toString();
    abortConnection();
}

void TcpSocketWorker::abortConnection()
{
    if (m_pingTimer != nullptr)
        m_pingTimer->stop();
    if (m_backlogPollTimer != nullptr)
        m_backlogPollTimer->stop();
    m_socket->abort();
    m_inBuffer.clear();
    m_outBuffer.clear();
}

void TcpSocketWorker::onSocketDisconnectedFromHost()
{
    if (m_isDisconnectReported)
        return;
    m_isDisconnectReported = true;
    qDebug().noquote() << "Disconnected From Host; peer:" << m_stats.peerAddress().toString();
    emit disconnectedFromHost();
}

}  // namespace tcp_connection_impl
