#include "WorkerThreadSocketPeer.h"

#include "HttpResponse.h"
#include "HttpResponseStreamWriter.h"
#include "WorkerThreadSocket.h"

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
    WorkerThreadSocketPeer* target = peer;
    QMetaObject::invokeMethod(target, [target] { target->takeNews(); }, Qt::QueuedConnection);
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
}

void WorkerThreadSocketPeer::start()
{
    // The writes of a pass go out together; an answer's last segment must not wait for the
    // client's delayed acknowledgement of the one before.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &WorkerThreadSocketPeer::receive);
    connect(m_socket, &QTcpSocket::disconnected, this, &WorkerThreadSocketPeer::onDisconnected);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &WorkerThreadSocketPeer::reportSent);
    // Encrypted bytes wait in the TLS socket after it has reported the plain ones written.
    if (auto* ssl = qobject_cast<QSslSocket*>(m_socket))
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, &WorkerThreadSocketPeer::reportSent);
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
    if (!pieces.isEmpty() && !m_isGone) {
        QByteArray bytes;
        qint64 size = 0;
        for (const WorkerThreadSocketPiece& piece : std::as_const(pieces)) {
            if (piece.isAnswer)
                bytes += HttpResponse::headBlockOf(piece.status, piece.headers);
            bytes += piece.bytes;
            size += piece.size;
        }
        // One write, as the stand-in's pass made them.
        if (m_socket->write(bytes) == bytes.size()) {
            m_writtenTotal += size;
            m_socket->flush();
        }
    }
    if (closing == WorkerThreadSocketShared::Closing::Abort)
        m_socket->abort();
    else if (closing == WorkerThreadSocketShared::Closing::AfterWritten)
        m_socket->disconnectFromHost();
    receive();
    reportSent();
}

void WorkerThreadSocketPeer::receive()
{
    while (!m_isGone) {
        const qint64 available = m_socket->bytesAvailable();
        if (available <= 0)
            return;
        qint64 room = 0;
        {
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
        QMutexLocker lock(&m_shared->mutex);
        m_shared->received.append(bytes);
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
    if (sent <= m_sentTotal)
        return;
    m_sentTotal = sent;
    // The stand-in counts what this side holds within the window as sent already; it waits for
    // a report only beyond.
    if (m_writtenTotal - m_reportedSent <= WorkerThreadSocketShared::SendWindow)
        return;
    m_reportedSent = sent;
    QMutexLocker lock(&m_shared->mutex);
    m_shared->sentTotal = sent;
    m_shared->wakeStandIn();
}

void WorkerThreadSocketPeer::onDisconnected()
{
    if (m_isGone)
        return;
    // What came with the end is still handed on.
    receive();
    m_isGone = true;
    QMutexLocker lock(&m_shared->mutex);
    m_shared->isGone = true;
    m_shared->wakeStandIn();
}

}  // namespace http_server_core_impl
