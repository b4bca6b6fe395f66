/*
 * Stands in for a connected socket that a peer object serves in another thread. The two halves
 * meet in a WorkerThreadSocketShared under its mutex: received bytes with the heads and bodies
 * already read from them come over in takeNews(), which turns them and the peer's running totals
 * into socket signals, and writes gather in a list that handOverWrites() passes to the peer. Heads
 * and bodies are matched to the byte stream by their offsets, so the reader may take them as
 * values or read the bytes itself. Reading lowers the count of unread bytes, which lets a stalled
 * peer go on.
 */
#include "WorkerThreadSocket.h"

#include "HeldUntilTaken.h"
#include "HttpResponseStreamWriter.h"
#include "TlsSockets.h"
#include "WorkerThreadSocketAnswerBody.h"
#include "WorkerThreadSocketPeer.h"

#include <QPointer>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <utility>

using http_server_core_impl::HttpRequestBodyValue;
using http_server_core_impl::HttpRequestHeadValue;
using http_server_core_impl::HttpResponseStreamWriter;
using http_server_core_impl::WorkerThreadSocketAnswerBody;
using http_server_core_impl::WorkerThreadSocketPeer;
using http_server_core_impl::WorkerThreadSocketPiece;
using http_server_core_impl::WorkerThreadSocketShared;
using http_server_core_impl::WorkerThreadSocketWakeQueue;

// Call it in the socket's own thread: it unparents the socket, takes this thread's wake queue and
// starts the peer directly.
void WorkerThreadSocket::handOver(QTcpSocket* socket, QObject* receiver, const std::function<void(QTcpSocket*)>& deliver)
{
    auto shared = std::make_shared<WorkerThreadSocketShared>();
    shared->wakeQueue = WorkerThreadSocketWakeQueue::ofCurrentThread();
    socket->setParent(nullptr);
    auto* peer = new WorkerThreadSocketPeer(socket, shared);
    auto* standIn = new WorkerThreadSocket(socket, shared, peer);
    {
        QMutexLocker lock(&shared->mutex);
        shared->standIn = standIn;
        shared->peer = peer;
    }
    standIn->moveToThread(receiver->thread());
    const auto held = std::make_shared<HeldUntilTaken<WorkerThreadSocket>>(standIn);
    QMetaObject::invokeMethod(
        receiver, [held, deliver] { deliver(held->take()); }, Qt::QueuedConnection);
    // Last, when both halves are entered in the shared state and the delivery is queued.
    peer->start();
}

bool WorkerThreadSocket::isTlsSocket(const QTcpSocket* socket)
{
    if (const auto* standIn = qobject_cast<const WorkerThreadSocket*>(socket))
        return standIn->m_isTlsSocket;
    return TlsSockets::isTlsCapable(socket);
}

bool WorkerThreadSocket::isEncrypted(const QTcpSocket* socket)
{
    if (const auto* standIn = qobject_cast<const WorkerThreadSocket*>(socket))
        return standIn->m_isEncrypted;
    return TlsSockets::isEncrypted(socket);
}

WorkerThreadSocket::WorkerThreadSocket(QTcpSocket* socket, const std::shared_ptr<WorkerThreadSocketShared>& shared,
                                       WorkerThreadSocketPeer* peer)
    : m_shared(shared)
    , m_peer(peer)
    , m_socketThread(socket->thread())
    , m_isTlsSocket(isTlsSocket(socket))
    , m_isEncrypted(isEncrypted(socket))
{
    // Copied once, so that the getters of the base class later answer without reaching into the
    // socket's thread.
    setPeerAddress(socket->peerAddress());
    setPeerPort(socket->peerPort());
    setPeerName(socket->peerName());
    setLocalAddress(socket->localAddress());
    setLocalPort(socket->localPort());
    // The base class never connected anything itself; it is told that it is open and connected so
    // that its reading and writing calls work.
    setOpenMode(QIODevice::ReadWrite);
    setSocketState(QAbstractSocket::ConnectedState);
}

WorkerThreadSocket::~WorkerThreadSocket()
{
    {
        // From here on, whoever looks under the mutex finds neither half, including functions from
        // releaseInSocketThread() that are still held somewhere.
        QMutexLocker lock(&m_shared->mutex);
        m_shared->standIn = nullptr;
        m_shared->peer = nullptr;
    }
    // The socket goes with its peer, in its own thread; the base class finds nothing to close.
    m_peer->deleteLater();
    setSocketState(QAbstractSocket::UnconnectedState);
}

qint64 WorkerThreadSocket::bytesAvailable() const
{
    // Bytes moved into the device's own buffer are counted by the base class, those still in
    // m_received here, so none counts twice.
    return QTcpSocket::bytesAvailable() + (m_received.size() - m_receivedPos);
}

qint64 WorkerThreadSocket::bytesToWrite() const
{
    // Leaves out what is in m_bodyToCome; takeNews() adds those bytes to the total as the peer
    // writes them.
    return m_writtenTotal - m_countedSent;
}

bool WorkerThreadSocket::canReadLine() const
{
    return QTcpSocket::canReadLine() || m_received.indexOf('\n', m_receivedPos) >= 0;
}

void WorkerThreadSocket::setReadBufferSize(qint64 size)
{
    QTcpSocket::setReadBufferSize(size);
    QMutexLocker lock(&m_shared->mutex);
    // A size of 0 means no bound, as for other sockets.
    m_shared->readBound = size > 0 ? size : WorkerThreadSocketShared::Unbounded;
    // A raised bound can free a stalled peer: with 1500 bytes unread, going from 1000 to 2000
    // wakes it. Clearing the flag keeps later reads from waking it again.
    if (m_shared->isReadStalled && m_shared->unread < m_shared->readBound) {
        m_shared->isReadStalled = false;
        m_shared->wakePeer();
    }
}

void WorkerThreadSocket::disconnectFromHost()
{
    if (state() != QAbstractSocket::ConnectedState)
        return;
    setSocketState(QAbstractSocket::ClosingState);
    // Before the closing mark is set, so that the peer has the last writes when it is told to
    // close after them.
    handOverWrites();
    {
        QMutexLocker lock(&m_shared->mutex);
        if (m_shared->closing == WorkerThreadSocketShared::Closing::None)
            m_shared->closing = WorkerThreadSocketShared::Closing::AfterWritten;
        m_shared->wakePeer();
    }
    emit stateChanged(QAbstractSocket::ClosingState);
}

void WorkerThreadSocket::close()
{
    // Also abort()'s way: what was not sent is dropped.
    QIODevice::close();
    // Bytes that come over later are dropped in takeNews(), since the device is no longer open.
    m_received.clear();
    m_receivedPos = 0;
    m_heads.clear();
    m_bodies.clear();
    m_toWrite.clear();
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->toWrite.clear();
        m_shared->closing = WorkerThreadSocketShared::Closing::Abort;
        m_shared->wakePeer();
    }
    // Announced at once, without waiting for the peer; when its isGone arrives later, there is
    // nothing left to announce.
    becomeUnconnected();
}

qint64 WorkerThreadSocket::readData(char* data, qint64 maxSize)
{
    const qint64 count = qMin(maxSize, qint64(m_received.size() - m_receivedPos));
    // What was received before the connection ended can still be read; only then does -1 say that
    // nothing more comes, while 0 means nothing yet.
    if (count <= 0)
        return state() == QAbstractSocket::UnconnectedState ? -1 : 0;
    std::memcpy(data, m_received.constData() + m_receivedPos, size_t(count));
    m_receivedPos += count;
    consumed(count);
    return count;
}

qint64 WorkerThreadSocket::readLineData(char* data, qint64 maxSize)
{
    const qint64 available = m_received.size() - m_receivedPos;
    if (available <= 0 || maxSize <= 0)
        return available <= 0 && state() == QAbstractSocket::UnconnectedState ? -1 : 0;
    const qsizetype end = m_received.indexOf('\n', m_receivedPos);
    // Up to and including the line end, or all there is without one: "ab\ncd" gives 3 bytes, then
    // 2.
    const qint64 count = qMin(maxSize, end < 0 ? available : qint64(end - m_receivedPos + 1));
    std::memcpy(data, m_received.constData() + m_receivedPos, size_t(count));
    m_receivedPos += count;
    consumed(count);
    return count;
}

qint64 WorkerThreadSocket::writeData(const char* data, qint64 size)
{
    // Also refuses writes after disconnectFromHost(), whose closing state is no longer the
    // connected one.
    if (state() != QAbstractSocket::ConnectedState)
        return -1;
    if (size <= 0)
        return 0;
    // Plain writes in a row join one piece; after an answer a new piece begins, which keeps the
    // order of the stream.
    if (m_toWrite.isEmpty() || m_toWrite.last().isAnswer)
        m_toWrite.append(WorkerThreadSocketPiece());
    WorkerThreadSocketPiece& piece = m_toWrite.last();
    piece.bytes.append(data, size);
    piece.size += size;
    m_writtenTotal += size;
    queueHandOver();
    return size;
}

bool WorkerThreadSocket::writeAnswer(const HttpResponseStatusCode& status, const HttpHeaders& headers,
                                     const QByteArray& body)
{
    // On false nothing has been queued and no count has changed.
    if (state() != QAbstractSocket::ConnectedState || !isWritable())
        return false;
    WorkerThreadSocketPiece piece;
    piece.status = status;
    piece.headers = headers;
    // A long body goes out window by window, as the peer takes it.
    if (body.size() > HttpResponseStreamWriter::MaxAnswerValueBody)
        piece.body = std::make_shared<WorkerThreadSocketAnswerBody>(body);
    else
        piece.bytes = body;
    return appendAnswer(std::move(piece), body.size());
}

bool WorkerThreadSocket::writeFileAnswer(const HttpResponseStatusCode& status, const HttpHeaders& headers,
                                         int descriptor, qint64 begin, qint64 sizeAtStart)
{
    auto body = std::make_shared<WorkerThreadSocketAnswerBody>(descriptor, begin, sizeAtStart);
    if (state() != QAbstractSocket::ConnectedState || !isWritable())
        return false;
    WorkerThreadSocketPiece piece;
    piece.status = status;
    piece.headers = headers;
    // Asked before the move, which leaves body null.
    const qint64 bodySize = body->length();
    piece.body = std::move(body);
    return appendAnswer(std::move(piece), bodySize);
}

bool WorkerThreadSocket::appendAnswer(WorkerThreadSocketPiece&& piece, qint64 bodySize)
{
    piece.isAnswer = true;
    // "HTTP/1.1 NNN \r\n", each "name: value\r\n" and the blank line, the phrase left out.
    qint64 size = 15 + bodySize;
    for (const HttpHeader& header : piece.headers.list())
        size += header.name().size() + header.value().size() + 4;
    piece.size = size;
    // A body given as an object counts only as it is written. For a piece of 100200 bytes with
    // such a body of 100000, 200 count as written now and 100000 go to m_bodyToCome; a body held
    // in bytes counts at once.
    const qint64 toCome = piece.body != nullptr ? bodySize : 0;
    m_toWrite.append(std::move(piece));
    m_writtenTotal += size - toCome;
    m_bodyToCome += toCome;
    queueHandOver();
    return true;
}

void WorkerThreadSocket::queueHandOver()
{
    // The writes of one pass go over together, as one write of the socket: a head and its body
    // handed over apart would leave as two segments, the second held back for the first's ACK.
    if (!m_isHandOverQueued) {
        m_isHandOverQueued = true;
        QMetaObject::invokeMethod(this, &WorkerThreadSocket::handOverWrites, Qt::QueuedConnection);
    }
}

void WorkerThreadSocket::handOverWrites()
{
    m_isHandOverQueued = false;
    // Empty when disconnectFromHost() handed the writes over ahead of the queued call, or close()
    // dropped them.
    if (m_toWrite.isEmpty())
        return;
    QMutexLocker lock(&m_shared->mutex);
    // Pieces the peer has not fetched yet stay in front of the new ones.
    if (m_shared->toWrite.isEmpty())
        m_shared->toWrite = std::exchange(m_toWrite, QList<WorkerThreadSocketPiece>());
    else
        m_shared->toWrite.append(std::exchange(m_toWrite, QList<WorkerThreadSocketPiece>()));
    m_shared->wakePeer();
    // Released before updateSent(), whose signal may run a slot that writes, closes or reads and
    // so needs the same mutex.
    lock.unlock();
    m_handedTotal = m_writtenTotal;
    updateSent();
}

void WorkerThreadSocket::updateSent()
{
    // Bytes handed over count as sent while they lie at most a window ahead of what the peer has
    // sent. Were the window 100, then with 500 handed over and 200 sent by the peer, 300 would
    // count. The count does not fall.
    const qint64 counted = qMin(m_handedTotal, m_peerSentTotal + WorkerThreadSocketShared::SendWindow);
    if (counted <= m_countedSent)
        return;
    const qint64 sent = counted - m_countedSent;
    // Set before the signal, so that a slot asking bytesToWrite() sees the new state.
    m_countedSent = counted;
    emit bytesWritten(sent);
}

void WorkerThreadSocket::takeNews()
{
    QByteArray received;
    QList<HttpRequestHeadValue> heads;
    QList<HttpRequestBodyValue> bodies;
    qint64 sentTotal = 0;
    qint64 bodyWrittenTotal = 0;
    qint64 progressTotal = 0;
    bool isGone = false;
    bool isAnswerFailed = false;
    {
        QMutexLocker lock(&m_shared->mutex);
        // Cleared under the same lock that fetches the news, so that anything added afterwards can
        // queue a new wake.
        m_shared->isStandInWakeQueued = false;
        received = std::exchange(m_shared->received, QByteArray());
        heads = std::exchange(m_shared->receivedHeads, QList<HttpRequestHeadValue>());
        bodies = std::exchange(m_shared->receivedBodies, QList<HttpRequestBodyValue>());
        sentTotal = m_shared->sentTotal;
        bodyWrittenTotal = m_shared->bodyWrittenTotal;
        progressTotal = m_shared->progressTotal;
        isGone = m_shared->isGone;
        isAnswerFailed = std::exchange(m_shared->isAnswerFailed, false);
    }
    // A slot of any signal below may delete this object, hence the check after each before a
    // member is touched again.
    const QPointer<WorkerThreadSocket> guard(this);
    // Before the count of what was sent, which also counts the failed body whole.
    if (isAnswerFailed && state() != QAbstractSocket::UnconnectedState) {
        emit answerFailed();
        if (guard.isNull())
            return;
    }
    if (!received.isEmpty() && isOpen()) {
        m_heads.append(std::move(heads));
        for (HttpRequestBodyValue& body : bodies) {
            // A body below the floor belongs to a head the reader has already passed by, so it
            // will not be asked for.
            if (body.headOffset >= m_bodyFloor)
                m_bodies.append(std::move(body));
        }
        // With everything read, the new bytes are taken over without copying; otherwise the read
        // part is cut off and they are appended.
        if (m_receivedPos == m_received.size()) {
            m_received = std::move(received);
            m_receivedPos = 0;
        } else {
            m_received.remove(0, m_receivedPos);
            m_receivedPos = 0;
            m_received.append(received);
        }
        // A head whose start the reader has read by itself is not taken.
        releaseHeadsBefore(readPosition());
        if (state() == QAbstractSocket::ConnectedState)
            emit readyRead();
        if (guard.isNull())
            return;
    }
    // Body bytes move from those to come to those written, and count as handed over too, since the
    // peer has them. After a head of 200 and a body of 100000, 65536 bytes written leave 34464 to
    // come and make both totals 65736.
    const qint64 bodyWritten = bodyWrittenTotal - m_peerBodyWrittenTotal;
    if (bodyWritten > 0) {
        m_peerBodyWrittenTotal = bodyWrittenTotal;
        m_bodyToCome -= bodyWritten;
        m_writtenTotal += bodyWritten;
        m_handedTotal += bodyWritten;
    }
    // Body bytes written are reason enough, as the raised m_handedTotal may let more count within
    // the window.
    if (sentTotal > m_peerSentTotal || bodyWritten > 0) {
        m_peerSentTotal = qMax(m_peerSentTotal, sentTotal);
        updateSent();
        if (guard.isNull())
            return;
    }
    if (progressTotal > m_peerProgressTotal) {
        m_peerProgressTotal = progressTotal;
        emit sendProgressed();
        if (guard.isNull())
            return;
    }
    // Last, so that bytes which came before the end are announced while the state is still
    // connected.
    if (isGone)
        becomeUnconnected();
}

// Succeeds only when the next unread byte is the first of a head already parsed by the peer and
// all its bytes are here; otherwise the reader has to read the bytes itself.
bool WorkerThreadSocket::takeReadHead(http_server_core_impl::HttpRequestHeadValue* head)
{
    const qint64 position = readPosition();
    releaseHeadsBefore(position);
    // The bodies of the requests before were taken or read by the reader itself.
    while (!m_bodies.isEmpty() && m_bodies.first().headOffset < position)
        m_bodies.removeFirst();
    const bool isThere =
        !m_heads.isEmpty() && m_heads.first().offset == position && bytesAvailable() >= m_heads.first().size;
    if (!isThere)
        return false;
    *head = m_heads.takeFirst();
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->headBytesHeld -= head->size;
    }
    // Read, not skipped: a socket's skip() stops at what this device buffers.
    char scratch[4096];
    // The raw bytes are thrown away, as the head is already there as a value; reading them moves
    // the position past it and lowers the unread count.
    for (qint64 left = head->size; left > 0;) {
        const qint64 count = read(scratch, qMin<qint64>(left, qint64(sizeof scratch)));
        if (count <= 0)
            return false;
        left -= count;
    }
    return true;
}

qint64 WorkerThreadSocket::skipReadBody(qint64 maxSize)
{
    qint64 skipped = 0;
    // What this device buffers itself is read out, never more, so that it does not fill its
    // buffer again; the rest is passed over where it lies.
    char scratch[4096];
    while (skipped < maxSize && QTcpSocket::bytesAvailable() > 0) {
        const qint64 count =
            read(scratch, std::min({maxSize - skipped, qint64(sizeof scratch), QTcpSocket::bytesAvailable()}));
        if (count <= 0)
            return skipped;
        skipped += count;
    }
    // With maxSize 1000, 300 bytes in the device's buffer and 500 in m_received, 300 are read out
    // above, 500 passed here, and 800 returned.
    const qint64 passed = qMin<qint64>(maxSize - skipped, m_received.size() - m_receivedPos);
    if (passed > 0) {
        m_receivedPos += passed;
        consumed(passed);
        skipped += passed;
    }
    return skipped;
}

bool WorkerThreadSocket::takeReadBody(qint64 headOffset, QByteArray* body)
{
    // A multipart body stays in the list for the other overload.
    if (readBodyOf(headOffset) == nullptr || m_bodies.first().isMultipart)
        return false;
    *body = m_bodies.takeFirst().bytes;
    return true;
}

// Offsets must be asked for in rising order, as earlier bodies are dropped. With bodies of heads
// at 0, 400 and 900, asking for 400 drops the first and finds the second; asking for 500 drops two
// and finds none. The pointer holds until m_bodies changes.
const HttpRequestBodyValue* WorkerThreadSocket::readBodyOf(qint64 headOffset)
{
    while (!m_bodies.isEmpty() && m_bodies.first().headOffset < headOffset)
        m_bodies.removeFirst();
    if (m_bodies.isEmpty() || m_bodies.first().headOffset != headOffset)
        return nullptr;
    return &m_bodies.first();
}

bool WorkerThreadSocket::takeReadBody(qint64 headOffset, HttpRequestBodyValue* body)
{
    if (readBodyOf(headOffset) == nullptr || !m_bodies.first().isMultipart)
        return false;
    *body = m_bodies.takeFirst();
    return true;
}

std::function<void(QByteArray)> WorkerThreadSocket::releaseInSocketThread() const
{
    // The function may outlive this socket, so it keeps only a weak reference; with the peer gone,
    // the bytes are freed where it is called.
    return [weak = std::weak_ptr<WorkerThreadSocketShared>(m_shared)](QByteArray bytes) {
        const std::shared_ptr<WorkerThreadSocketShared> shared = weak.lock();
        if (shared == nullptr)
            return;
        // Held while the call is posted, since the destructor clears the peer under this mutex
        // before it schedules the peer's deletion.
        QMutexLocker lock(&shared->mutex);
        // Posted events of a peer that goes are deleted in its thread as well.
        if (shared->peer != nullptr)
            QMetaObject::invokeMethod(
                shared->peer, [bytes = std::move(bytes)]() mutable { bytes = QByteArray(); }, Qt::QueuedConnection);
    };
}

// The offset of the next byte the reader gets: with 500 taken and 120 of them still buffered, 380.
qint64 WorkerThreadSocket::readPosition() const
{
    // What this device buffers itself was taken from m_received but not yet read.
    return m_takenTotal - QTcpSocket::bytesAvailable();
}

void WorkerThreadSocket::releaseHeadsBefore(qint64 position)
{
    qint64 released = 0;
    qint64 bodyFloor = m_bodyFloor;
    while (!m_heads.isEmpty() && m_heads.first().offset < position) {
        const HttpRequestHeadValue head = m_heads.takeFirst();
        released += head.size;
        // One past the head: a head at 400 makes the floor 401, which drops its own body and keeps
        // those of later heads.
        if (head.bodyLength > 0)
            bodyFloor = head.offset + 1;
    }
    if (released == 0)
        return;
    if (bodyFloor != m_bodyFloor) {
        m_bodyFloor = bodyFloor;
        while (!m_bodies.isEmpty() && m_bodies.first().headOffset < bodyFloor)
            m_bodies.removeFirst();
    }
    QMutexLocker lock(&m_shared->mutex);
    m_shared->headBytesHeld -= released;
    // The peer's side learns the floor as well as the room that the released heads give back.
    m_shared->bodyFloor = m_bodyFloor;
}

void WorkerThreadSocket::consumed(qint64 count)
{
    m_takenTotal += count;
    // Emptied as soon as all is read, so that takeNews() can take the next bytes over whole.
    if (m_received.size() == m_receivedPos) {
        m_received.clear();
        m_receivedPos = 0;
    }
    QMutexLocker lock(&m_shared->mutex);
    m_shared->unread -= count;
    // Wakes the peer only if it had stopped for the bound and there is room again, not at each
    // read.
    if (m_shared->isReadStalled && m_shared->unread < m_shared->readBound) {
        m_shared->isReadStalled = false;
        m_shared->wakePeer();
    }
}

void WorkerThreadSocket::becomeUnconnected()
{
    // Keeps the signals to one time, whether close() or the peer's end comes first.
    if (state() == QAbstractSocket::UnconnectedState)
        return;
    setSocketState(QAbstractSocket::UnconnectedState);
    emit stateChanged(QAbstractSocket::UnconnectedState);
    emit disconnected();
}
