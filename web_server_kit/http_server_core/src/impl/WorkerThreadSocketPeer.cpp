#include "WorkerThreadSocketPeer.h"

#include "HttpResponse.h"
#include "HttpResponseStreamWriter.h"
#include "WorkerThreadSocket.h"
#include "WorkerThreadSocketAnswerBody.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <utility>

namespace http_server_core_impl {

void WorkerThreadSocketShared::wakeStandIn()
{
    if (isStandInWakeQueued || standIn == nullptr)
        return;
    isStandInWakeQueued = true;
    WorkerThreadSocket* target = standIn;
    QMetaObject::invokeMethod(target, [target] { target->takeNews(); }, Qt::QueuedConnection);
}

void WorkerThreadSocketShared::wakePeer()
{
    if (isPeerWakeQueued || peer == nullptr)
        return;
    isPeerWakeQueued = true;
    wakeQueue->add(weak_from_this(), peer);
}

std::shared_ptr<WorkerThreadSocketWakeQueue> WorkerThreadSocketWakeQueue::ofCurrentThread()
{
    static thread_local std::weak_ptr<WorkerThreadSocketWakeQueue> current;
    std::shared_ptr<WorkerThreadSocketWakeQueue> queue = current.lock();
    if (queue == nullptr) {
        queue = std::make_shared<WorkerThreadSocketWakeQueue>();
        current = queue;
    }
    return queue;
}

void WorkerThreadSocketWakeQueue::add(const std::weak_ptr<WorkerThreadSocketShared>& shared,
                                      WorkerThreadSocketPeer* peer)
{
    QMutexLocker lock(&mutex);
    pending.append(shared);
    if (postedTo != nullptr)
        return;
    postedTo = peer;
    QMetaObject::invokeMethod(
        peer, [queue = shared_from_this()] { queue->takeNews(); }, Qt::QueuedConnection);
}

void WorkerThreadSocketWakeQueue::takeNews()
{
    QList<std::weak_ptr<WorkerThreadSocketShared>> taken;
    {
        QMutexLocker lock(&mutex);
        postedTo = nullptr;
        taken = std::exchange(pending, QList<std::weak_ptr<WorkerThreadSocketShared>>());
    }
    for (const std::weak_ptr<WorkerThreadSocketShared>& weak : std::as_const(taken)) {
        const std::shared_ptr<WorkerThreadSocketShared> shared = weak.lock();
        if (shared == nullptr)
            continue;
        WorkerThreadSocketPeer* peer = nullptr;
        {
            QMutexLocker lock(&shared->mutex);
            peer = shared->peer;
        }
        // Still set, the peer is deleted later in this thread, never during this pass.
        if (peer != nullptr)
            peer->takeNews();
    }
}

void WorkerThreadSocketWakeQueue::peerGone(WorkerThreadSocketPeer* peer)
{
    bool isPassLost = false;
    {
        QMutexLocker lock(&mutex);
        isPassLost = postedTo == peer;
        if (isPassLost)
            postedTo = nullptr;
    }
    if (isPassLost)
        takeNews();
}

WorkerThreadSocketPeer::WorkerThreadSocketPeer(QTcpSocket* socket, const std::shared_ptr<WorkerThreadSocketShared>& shared)
    : m_socket(socket)
    , m_shared(shared)
{
    socket->setParent(this);
    socket->setReadBufferSize(WorkerThreadSocketShared::SocketReadBufferSize);
}

WorkerThreadSocketPeer::~WorkerThreadSocketPeer()
{
    // The socket, a child, goes next; what it would report now has no reader.
    m_socket->disconnect(this);
    // The pass posted to this peer goes with it; the others' news are taken up now.
    m_shared->wakeQueue->peerGone(this);
}

void WorkerThreadSocketPeer::start()
{
    // The writes of a pass go out together; an answer's last segment must not wait for the
    // client's delayed acknowledgement of the one before.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { receive(); });
    connect(m_socket, &QTcpSocket::disconnected, this, &WorkerThreadSocketPeer::onDisconnected);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &WorkerThreadSocketPeer::onSocketWritten);
    // Encrypted bytes wait in the TLS socket after it has reported the plain ones written.
    if (auto* ssl = qobject_cast<QSslSocket*>(m_socket))
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, &WorkerThreadSocketPeer::onSocketWritten);
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        onDisconnected();
        return;
    }
    receive();
}

void WorkerThreadSocketPeer::takeNews()
{
    QList<WorkerThreadSocketPiece> pieces;
    WorkerThreadSocketShared::Closing closing;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->isPeerWakeQueued = false;
        pieces = std::exchange(m_shared->toWrite, QList<WorkerThreadSocketPiece>());
        closing = std::exchange(m_shared->closing, WorkerThreadSocketShared::Closing::None);
    }
    if (!pieces.isEmpty() && !m_isGone && !m_isAnswerFailed) {
        if (m_waiting.isEmpty())
            m_waiting = std::move(pieces);
        else
            m_waiting.append(std::move(pieces));
    }
    if (closing == WorkerThreadSocketShared::Closing::AfterWritten)
        m_isClosingAfterWritten = true;
    sendWaiting();
    if (closing == WorkerThreadSocketShared::Closing::Abort) {
        dropWaiting();
        m_socket->abort();
    }
    receive();
    reportSent();
}

void WorkerThreadSocketPeer::sendWaiting()
{
    if (m_isSending)
        return;
    m_isSending = true;
    for (int pass = 0; pass < WorkerThreadSocketShared::MaxWritesPerPass && !m_isGone; ++pass) {
        // What is due goes in one write, as the stand-in's pass made it: a head and the start of
        // its body leave together.
        QByteArray bytes;
        qint64 size = 0;
        qint64 bodySize = 0;
        bool isFailed = false;
        for (;;) {
            if (m_body != nullptr) {
                const qint64 room =
                    WorkerThreadSocketShared::SendWindow - HttpResponseStreamWriter::pendingBytes(m_socket) - bytes.size();
                const qint64 left = m_body->length() - m_body->position();
                if (room < qMin(left, WorkerThreadSocketShared::MinBodyRead) || (left > 0 && room <= 0))
                    break;
                const qsizetype before = bytes.size();
                const WorkerThreadSocketAnswerBody::Read read = m_body->readInto(&bytes, qMax<qint64>(room, 1));
                bodySize += bytes.size() - before;
                m_bodyCountLeft -= bytes.size() - before;
                if (read == WorkerThreadSocketAnswerBody::Read::More)
                    continue;
                // A body ended early counts whole, as the stand-in counts it.
                bodySize += m_bodyCountLeft;
                m_bodyCountLeft = 0;
                m_body.reset();
                if (read == WorkerThreadSocketAnswerBody::Read::Failed) {
                    isFailed = true;
                    break;
                }
            }
            if (m_waiting.isEmpty())
                break;
            WorkerThreadSocketPiece piece = m_waiting.takeFirst();
            if (piece.isAnswer)
                bytes += HttpResponse::headBlockOf(piece.status, piece.headers);
            bytes += piece.bytes;
            size += piece.size;
            if (piece.body != nullptr) {
                m_body = std::move(piece.body);
                m_bodyCountLeft = m_body->length();
                size -= m_bodyCountLeft;
            }
        }
        const bool isWritten = bytes.isEmpty() || m_socket->write(bytes) == bytes.size();
        if (isWritten) {
            m_writtenTotal += size + bodySize;
            m_bodyWrittenTotal += bodySize;
            if (!bytes.isEmpty())
                m_socket->flush();
        }
        if (isFailed) {
            // What was read is written; the answers after it are not, and the stand-in closes.
            m_isAnswerFailed = true;
            dropWaiting();
            QMutexLocker lock(&m_shared->mutex);
            m_shared->isAnswerFailed = true;
            m_shared->wakeStandIn();
        }
        if (!isWritten || bytes.isEmpty() || m_body == nullptr)
            break;
    }
    m_isSending = false;
    if (m_isGone)
        return;
    if (m_body == nullptr && m_waiting.isEmpty()) {
        if (m_isClosingAfterWritten) {
            m_isClosingAfterWritten = false;
            m_socket->disconnectFromHost();
        }
        return;
    }
    // The socket took all of this pass's windows: no report of it wakes the next pass.
    if (!m_isSendQueued
        && HttpResponseStreamWriter::pendingBytes(m_socket) + WorkerThreadSocketShared::MinBodyRead
               <= WorkerThreadSocketShared::SendWindow) {
        m_isSendQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_isSendQueued = false;
                sendWaiting();
                reportSent();
            },
            Qt::QueuedConnection);
    }
}

void WorkerThreadSocketPeer::onSocketWritten()
{
    sendWaiting();
    reportSent();
}

void WorkerThreadSocketPeer::dropWaiting()
{
    m_waiting.clear();
    if (m_body != nullptr)
        m_body->drop();
    m_body.reset();
    m_bodyCountLeft = 0;
}

void WorkerThreadSocketPeer::receive(bool isEnd)
{
    while (!m_isGone) {
        const qint64 available = m_socket->bytesAvailable();
        if (available <= 0)
            return;
        qint64 room = available;
        if (!isEnd) {
            QMutexLocker lock(&m_shared->mutex);
            room = m_shared->readBound - m_shared->unread;
            // The stand-in wakes this side once its reader has made room.
            if (room <= 0) {
                m_shared->isReadStalled = true;
                return;
            }
        }
        const QByteArray bytes = m_socket->read(qMin(room, available));
        if (bytes.isEmpty())
            return;
        QList<HttpRequestHeadValue> heads;
        m_scanner.take(bytes, &heads);
        qint64 bodyFloor = 0;
        {
            QMutexLocker lock(&m_shared->mutex);
            qsizetype handed = 0;
            for (; handed < heads.size(); ++handed) {
                if (m_shared->headBytesHeld + heads.at(handed).size > WorkerThreadSocketShared::MaxHeadBytesHeld)
                    break;
                m_shared->headBytesHeld += heads.at(handed).size;
            }
            heads.resize(handed);
            bodyFloor = m_shared->bodyFloor;
        }
        // The bodies are copied outside the lock; the stand-in gets each with its last bytes.
        m_collector.dropBefore(bodyFloor);
        QList<HttpRequestBodyValue> bodies;
        m_collector.take(bytes, heads, &bodies);
        QMutexLocker lock(&m_shared->mutex);
        m_shared->received.append(bytes);
        m_shared->receivedHeads.append(std::move(heads));
        m_shared->receivedBodies.append(std::move(bodies));
        m_shared->unread += bytes.size();
        m_shared->wakeStandIn();
    }
}

void WorkerThreadSocketPeer::reportSent()
{
    const qint64 pending = HttpResponseStreamWriter::pendingBytes(m_socket);
    // Encrypted bytes outnumber the plain ones: a count only grows, and reaches the total
    // once nothing is left.
    const qint64 sent = pending == 0 ? m_writtenTotal : qMax(m_sentTotal, m_writtenTotal - pending);
    // The stand-in counts a body sent window by window as written once this side reports its end,
    // with what was sent; nothing of it before.
    const bool isBodyNews = m_body == nullptr && m_bodyWrittenTotal != m_reportedBodyWritten;
    if (sent <= m_sentTotal && !isBodyNews)
        return;
    m_sentTotal = qMax(m_sentTotal, sent);
    if (m_body != nullptr) {
        if (!m_sinceProgressReport.isValid() || m_sinceProgressReport.elapsed() >= WorkerThreadSocketShared::ProgressReportMs) {
            m_sinceProgressReport.start();
            QMutexLocker lock(&m_shared->mutex);
            m_shared->progressTotal = m_sentTotal;
            m_shared->wakeStandIn();
        }
        return;
    }
    // The stand-in counts what this side holds within the window as sent already; it waits for
    // a report only beyond.
    if (m_writtenTotal - m_reportedSent <= WorkerThreadSocketShared::SendWindow && !isBodyNews)
        return;
    m_reportedSent = m_sentTotal;
    m_reportedBodyWritten = m_bodyWrittenTotal;
    QMutexLocker lock(&m_shared->mutex);
    m_shared->sentTotal = m_sentTotal;
    m_shared->bodyWrittenTotal = m_bodyWrittenTotal;
    m_shared->wakeStandIn();
}

void WorkerThreadSocketPeer::onDisconnected()
{
    if (m_isGone)
        return;
    // What came with the end is still handed on, beyond the bound: no more can follow it, and a
    // body whose last bytes the socket still buffers is complete.
    receive(true);
    m_isGone = true;
    dropWaiting();
    // A body cut short takes its parts' files along.
    m_collector.dropAll();
    QMutexLocker lock(&m_shared->mutex);
    m_shared->isGone = true;
    m_shared->wakeStandIn();
}

}  // namespace http_server_core_impl
