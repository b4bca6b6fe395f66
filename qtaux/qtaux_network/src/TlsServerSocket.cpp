/*
 * Runs an accepted connection on a non-blocking descriptor, first in plain bytes and, after
 * startServerEncryption(), through OpenSSL. Two notifiers drive it: incoming bytes pass through
 * receive() into m_received, from where the QIODevice reads take them, while writes collect in
 * m_outgoing until send() passes them on. OpenSSL reaches the descriptor through a BIO that calls
 * transportRead() and transportWrite(), the same functions the plain mode uses. Signals may run
 * slots that delete the socket, so code that goes on after emitting checks a QPointer first.
 * Closing ends in finishDisconnect(), which frees the resources before it signals.
 */
#include "TlsServerSocket.h"

#include "TlsServerContext.h"

#include <QHostAddress>
#include <QPointer>
#include <QSocketNotifier>
#include <QVariant>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// What one pass takes off the descriptor at a time, on the stack.
constexpr int kReceiveChunk = 16384;
// What one TLS write is given at most; the library cuts it into records.
constexpr qsizetype kMaxWriteSize = 1 << 20;
// A sent head of the outgoing bytes is cut off once it is this large and half of them.
constexpr qsizetype kCompactSize = 65536;
// Kept apart from 0, the end of the peer's stream, and from -1, a failure described by errno.
constexpr int kWouldBlock = -2;

// A peer that went away without ending TLS, e.g. in the middle of a record.
bool isUnexpectedEof(int sslError)
{
    if (sslError == SSL_ERROR_ZERO_RETURN)
        return true;
    // The handshake and the read set errno to 0 before calling OpenSSL, so 0 here means that the
    // transport met the end of the stream, not that an older error is left over.
    if (sslError == SSL_ERROR_SYSCALL)
        return ERR_peek_error() == 0 && (errno == 0 || errno == ECONNRESET);
    // The error is peeked at, not taken, so that the caller can still put it into its message.
    if (sslError == SSL_ERROR_SSL)
        return ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
    return false;
}

QHostAddress addressOf(const sockaddr_storage& address, quint16* port)
{
    // The port is stored in network byte order, hence ntohs(). For another address family the
    // caller's port is left as it was.
    if (address.ss_family == AF_INET)
        *port = ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    else if (address.ss_family == AF_INET6)
        *port = ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return QHostAddress(reinterpret_cast<const sockaddr*>(&address));
}

}  // namespace

// The TLS layer's transport: the socket's own reads and writes of the descriptor.
struct TlsServerSocketBio
{
    static BIO_METHOD* method()
    {
        // Built on the first call and shared by the BIOs of all sockets; the initialisation of a
        // local static runs once even with several threads.
        static BIO_METHOD* const instance = [] {
            BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tls server socket");
            BIO_meth_set_read(m, &read);
            BIO_meth_set_write(m, &write);
            BIO_meth_set_ctrl(m, &ctrl);
            BIO_meth_set_create(m, [](BIO* bio) {
                // OpenSSL refuses to read or write through a BIO that is not marked as
                // initialised. The socket pointer follows later, in startServerEncryption().
                BIO_set_init(bio, 1);
                return 1;
            });
            return m;
        }();
        return instance;
    }

    static int read(BIO* bio, char* data, int size)
    {
        BIO_clear_retry_flags(bio);
        const int read = static_cast<TlsServerSocket*>(BIO_get_data(bio))->transportRead(data, size);
        if (read == kWouldBlock) {
            // The flag makes SSL_get_error() report SSL_ERROR_WANT_READ; a bare -1 would count as
            // a broken transport.
            BIO_set_retry_read(bio);
            return -1;
        }
        return read;
    }

    static int write(BIO* bio, const char* data, int size)
    {
        BIO_clear_retry_flags(bio);
        const int written = static_cast<TlsServerSocket*>(BIO_get_data(bio))->transportWrite(data, size);
        if (written == kWouldBlock) {
            BIO_set_retry_write(bio);
            return -1;
        }
        return written;
    }

    // Nothing is buffered in this BIO, so a flush has succeeded at once. The handshake flushes its
    // messages and would not get on if this returned 0.
    static long ctrl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }
};

TlsServerSocket::TlsServerSocket(QObject* parent)
    : QTcpSocket(parent)
{
}

TlsServerSocket::~TlsServerSocket()
{
    // A socket deleted while connected signals its disconnection, as Qt's sockets do.
    finishDisconnect(false);
    // After a disconnect this changes nothing, as the pointers are null and the descriptor is -1
    // by then.
    release();
    // Else the base would abort once more from its destructor.
    setSocketState(UnconnectedState);
}

// Takes over a descriptor that is already connected, whatever state the caller passes. The
// descriptor belongs to the socket only when this returns true; on false it is not closed here.
bool TlsServerSocket::setSocketDescriptor(qintptr socketDescriptor, SocketState, OpenMode openMode)
{
    if (m_descriptor >= 0)
        return false;
    const int descriptor = int(socketDescriptor);
    sockaddr_storage peer{};
    sockaddr_storage local{};
    socklen_t peerSize = sizeof peer;
    socklen_t localSize = sizeof local;
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0
        || ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || flags < 0
        || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0) {
        setSocketError(UnsupportedSocketOperationError);
        setErrorString(qt_error_string(errno));
        return false;
    }
    m_descriptor = descriptor;
    quint16 port = 0;
    setPeerAddress(addressOf(peer, &port));
    setPeerPort(port);
    setLocalAddress(addressOf(local, &port));
    setLocalPort(port);
    // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, so that m_received
    // and its limit govern what is held.
    QIODevice::open(openMode | QIODevice::Unbuffered);
    setSocketState(ConnectedState);
    m_readNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &TlsServerSocket::onReadable);
    m_writeNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Write, this);
    // An idle connection is writable nearly all the time, so the notifier would fire without end
    // if it were on while nothing waits to be sent.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &TlsServerSocket::onWritable);
    return true;
}

void TlsServerSocket::startServerEncryption(std::shared_ptr<const TlsServerContext> context)
{
    // A second call, a socket without a descriptor and a null context are ignored without an
    // error.
    if (m_mode != Mode::Plain || m_descriptor < 0 || context == nullptr)
        return;
    ERR_clear_error();
    m_ssl = SSL_new(context->handle());
    BIO* bio = m_ssl != nullptr ? BIO_new(TlsServerSocketBio::method()) : nullptr;
    if (bio == nullptr) {
        fail(SslInternalError, QStringLiteral("Cannot start TLS: ") + TlsServerContext::takeOpenSslErrors());
        return;
    }
    // The BIO callbacks get no object of their own and find the socket through this pointer.
    BIO_set_data(bio, this);
    // One BIO serves both directions. The SSL object owns it from here on, and SSL_free() frees it
    // too.
    SSL_set_bio(m_ssl, bio, bio);
    SSL_set_accept_state(m_ssl);
    m_context = std::move(context);
    // Bytes received in plain mode, such as a ClientHello that was peeked at to recognise TLS, are
    // already off the descriptor. transportRead() replays them first, or OpenSSL would miss the
    // start of the handshake.
    m_handshakePrefix = m_received.mid(m_receivedOffset);
    m_handshakePrefixOffset = 0;
    // From now on this buffer holds decrypted bytes, so the raw ones must not stay in it.
    m_received = QByteArray();
    m_receivedOffset = 0;
    m_mode = Mode::Handshaking;
    // Its outcome is signalled in a pass of its own, after the caller has connected.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A notification may have finished the handshake before this queued call runs, or a
            // disconnect may have freed m_ssl; release() leaves m_mode as it is, hence the second
            // test.
            if (m_mode == Mode::Handshaking && m_ssl != nullptr)
                continueHandshake();
        },
        Qt::QueuedConnection);
}

QList<QSslCertificate> TlsServerSocket::localCertificateChain() const
{
    return m_context != nullptr ? m_context->chain().certificates() : QList<QSslCertificate>();
}

// Returns a copy and moves no offset, so the same bytes can still be read or handed to the TLS
// layer afterwards.
QByteArray TlsServerSocket::peekReceived(qint64 maxSize) const
{
    return m_received.mid(m_receivedOffset, qMin(maxSize, receivedSize()));
}

qint64 TlsServerSocket::bytesAvailable() const
{
    // QIODevice's own buffer holds what a peek() took.
    return QIODevice::bytesAvailable() + receivedSize();
}

qint64 TlsServerSocket::bytesToWrite() const
{
    // Counts the caller's bytes, not the encrypted ones: with 1000 queued and an offset of 400 it
    // returns 600.
    return m_outgoing.size() - m_outgoingOffset;
}

bool TlsServerSocket::canReadLine() const
{
    return QIODevice::canReadLine()
           || std::memchr(m_received.constData() + m_receivedOffset, '\n', size_t(receivedSize())) != nullptr;
}

void TlsServerSocket::setReadBufferSize(qint64 size)
{
    const qint64 previous = m_readLimit;
    QTcpSocket::setReadBufferSize(size);
    m_readLimit = size;
    // A raised or lifted limit makes room, but bytes that OpenSSL has already taken off the
    // descriptor trigger no notifier. The read is queued, so readyRead() is not emitted from
    // within this call.
    if (size == 0 || (previous != 0 && size > previous))
        scheduleReceive();
    updateNotifiers();
}

void TlsServerSocket::setSocketOption(QAbstractSocket::SocketOption option, const QVariant& value)
{
    // Without a descriptor the option is dropped, not remembered for later. Options other than the
    // two below have no effect.
    if (m_descriptor < 0)
        return;
    const int enabled = value.toInt() != 0 ? 1 : 0;
    if (option == LowDelayOption)
        ::setsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &enabled, sizeof enabled);
    else if (option == KeepAliveOption)
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_KEEPALIVE, &enabled, sizeof enabled);
}

QVariant TlsServerSocket::socketOption(QAbstractSocket::SocketOption option)
{
    int value = 0;
    socklen_t size = sizeof value;
    if (m_descriptor >= 0 && option == LowDelayOption
        && ::getsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &value, &size) == 0)
        return value;
    if (m_descriptor >= 0 && option == KeepAliveOption
        && ::getsockopt(m_descriptor, SOL_SOCKET, SO_KEEPALIVE, &value, &size) == 0)
        return value;
    // An invalid value stands for a missing descriptor, an option not handled here and a failed
    // query alike.
    return QVariant();
}

void TlsServerSocket::disconnectFromHost()
{
    if (state() == UnconnectedState)
        return;
    // During the handshake nothing queued can be sent yet, so the connection ends at once instead
    // of waiting for it.
    if (m_mode != Mode::Handshaking && bytesToWrite() > 0) {
        // Closes once everything was sent; reads no more meanwhile.
        m_disconnectPending = true;
        // A repeated call while closing does not signal the state again.
        if (state() != ClosingState) {
            setSocketState(ClosingState);
            const QPointer<TlsServerSocket> guard(this);
            emit stateChanged(ClosingState);
            if (guard.isNull())
                return;
        }
        updateNotifiers();
        // The actual end comes from report(), once bytesToWrite() has reached 0.
        scheduleSend();
        return;
    }
    finishDisconnect(true);
}

void TlsServerSocket::close()
{
    // abort() drops the write channel before it closes: what was not sent goes with it.
    const bool aborting = writeChannelCount() == 0;
    QIODevice::close();
    if (state() != UnconnectedState) {
        if (aborting)
            finishDisconnect(false);
        else
            disconnectFromHost();
    }
    // Unread bytes are dropped even if the socket is still in ClosingState and sending the rest of
    // m_outgoing.
    m_received = QByteArray();
    m_receivedOffset = 0;
}

// The server's sockets are driven by their event loop only. The base class's waits would use a
// socket engine this socket does not have.
bool TlsServerSocket::waitForReadyRead(int)
{
    return false;
}

bool TlsServerSocket::waitForBytesWritten(int)
{
    return false;
}

bool TlsServerSocket::waitForDisconnected(int)
{
    return false;
}

qint64 TlsServerSocket::readData(char* data, qint64 maxSize)
{
    const qint64 size = qMin(maxSize, receivedSize());
    // Bytes received before a disconnection stay readable, since release() keeps them. Only when
    // they are used up does -1 tell the end; on a live connection 0 means nothing yet.
    if (size <= 0)
        return state() == UnconnectedState && maxSize > 0 ? -1 : 0;
    std::memcpy(data, m_received.constData() + m_receivedOffset, size_t(size));
    consumeReceived(size);
    return size;
}

qint64 TlsServerSocket::readLineData(char* data, qint64 maxSize)
{
    const char* start = m_received.constData() + m_receivedOffset;
    const auto* end = static_cast<const char*>(std::memchr(start, '\n', size_t(receivedSize())));
    // The line feed is included: "ab\ncd" with a maxSize of 10 gives the three bytes "ab\n".
    // Without a line feed all that is there is returned, up to maxSize.
    const qint64 size = qMin(maxSize, end != nullptr ? qint64(end - start) + 1 : receivedSize());
    if (size <= 0)
        return state() == UnconnectedState && maxSize > 0 ? -1 : 0;
    std::memcpy(data, start, size_t(size));
    consumeReceived(size);
    return size;
}

qint64 TlsServerSocket::skipData(qint64 maxSize)
{
    const qint64 size = qMin(maxSize, receivedSize());
    if (size > 0)
        consumeReceived(size);
    return size;
}

qint64 TlsServerSocket::writeData(const char* data, qint64 size)
{
    // ClosingState is refused as well, so the queue can only shrink once a disconnect is pending.
    if (state() != ConnectedState || m_descriptor < 0) {
        setErrorString(QStringLiteral("The socket is not connected"));
        return -1;
    }
    if (size <= 0)
        return 0;
    if (bytesToWrite() == 0) {
        m_outgoing = QByteArray(data, size);
        m_outgoingOffset = 0;
    } else {
        // This may move the buffer while a TLS write waits to be repeated. The context sets
        // SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER, which allows the new address as long as the bytes
        // are the same.
        m_outgoing.append(data, size);
    }
    // The writes of a pass leave together in the next one, as Qt's buffered sockets send them.
    scheduleSend();
    // The whole size is accepted however much is queued; a caller that wants to limit memory has
    // to watch bytesToWrite().
    return size;
}

void TlsServerSocket::consumeReceived(qint64 size)
{
    // Measured before the offset moves, because reading stopped at the limit and has to be started
    // again once there is room.
    const bool wasFull = m_readLimit > 0 && receivedSize() >= m_readLimit;
    m_receivedOffset += size;
    if (m_receivedOffset >= m_received.size()) {
        m_received = QByteArray();
        m_receivedOffset = 0;
    }
    if (wasFull) {
        updateNotifiers();
        // What the TLS layer decrypted already brings no notification.
        scheduleReceive();
    }
}

void TlsServerSocket::onReadable()
{
    if (m_mode == Mode::Handshaking) {
        continueHandshake();
        return;
    }
    // receive() emits signals, and a slot may delete the socket before the write is considered.
    const QPointer<TlsServerSocket> guard(this);
    receive();
    // A TLS write may wait for the peer's bytes.
    if (!guard.isNull() && m_retrySize > 0 && !m_wantsWritable)
        send();
}

void TlsServerSocket::onWritable()
{
    if (m_mode == Mode::Handshaking) {
        continueHandshake();
        return;
    }
    // Cleared before sending, so that the attempt itself decides whether to wait again and
    // scheduleSend() is not held back by an old value.
    m_wantsWritable = false;
    // Remembered because a TLS read can be what waits for the descriptor to become writable; it is
    // repeated after the write.
    const bool readWaited = m_tlsWantsWritable;
    m_tlsWantsWritable = false;
    const QPointer<TlsServerSocket> guard(this);
    send();
    if (!guard.isNull() && readWaited)
        receive();
}

void TlsServerSocket::continueHandshake()
{
    // SSL_get_error() consults the thread's error queue, so an entry left by another socket would
    // be taken for this handshake's failure.
    ERR_clear_error();
    errno = 0;
    const int result = SSL_do_handshake(m_ssl);
    if (result == 1) {
        // The mode changes before encrypted() is emitted, so that slots can already write and have
        // it scheduled.
        m_mode = Mode::Encrypted;
        m_tlsWantsWritable = false;
        m_handshakePrefix = QByteArray();
        m_handshakePrefixOffset = 0;
        updateNotifiers();
        const QPointer<TlsServerSocket> guard(this);
        emit encrypted();
        if (guard.isNull())
            return;
        // Bytes written before or during the handshake were queued without a send, as
        // scheduleSend() declines in that mode.
        if (bytesToWrite() > 0)
            scheduleSend();
        // The first bytes may have come with the handshake's last flight.
        receive();
        return;
    }
    const int error = SSL_get_error(m_ssl, result);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        // Waiting to read needs no flag, since updateNotifiers() keeps the read notifier on
        // throughout the handshake.
        m_tlsWantsWritable = error == SSL_ERROR_WANT_WRITE;
        updateNotifiers();
        return;
    }
    if (isUnexpectedEof(error)) {
        ERR_clear_error();
        fail(RemoteHostClosedError, QStringLiteral("The remote host closed the connection"));
        return;
    }
    QString text = TlsServerContext::takeOpenSslErrors();
    if (text.isEmpty())
        text = qt_error_string(errno);
    fail(SslHandshakeFailedError, QStringLiteral("Error during SSL handshake: ") + text);
}

void TlsServerSocket::receive()
{
    // Reset before any signal, so that a slot that makes room can schedule the next pass.
    m_receiveScheduled = false;
    if (m_descriptor < 0 || m_mode == Mode::Handshaking || state() != ConnectedState)
        return;
    bool received = false;
    bool closed = false;
    QString failure;
    char buffer[kReceiveChunk];
    reserveForWaitingBytes();
    while (m_readLimit <= 0 || receivedSize() < m_readLimit) {
        int room = kReceiveChunk;
        // The limit is met exactly: with 32769 and full chunks the rooms are 16384, 16384 and 1,
        // after which the loop ends and the rest stays below.
        if (m_readLimit > 0)
            room = int(qMin<qint64>(room, m_readLimit - receivedSize()));
        int read = 0;
        if (m_mode == Mode::Plain) {
            read = transportRead(buffer, room);
            if (read == kWouldBlock)
                break;
            if (read == 0) {
                closed = true;
                break;
            }
            if (read < 0) {
                failure = qt_error_string(errno);
                break;
            }
        } else {
            ERR_clear_error();
            errno = 0;
            read = SSL_read(m_ssl, buffer, room);
            if (read <= 0) {
                const int error = SSL_get_error(m_ssl, read);
                // A TLS read may first have to send something. onWritable() then calls this method
                // again.
                if (error == SSL_ERROR_WANT_WRITE)
                    m_tlsWantsWritable = true;
                else if (isUnexpectedEof(error))
                    closed = true;
                else if (error != SSL_ERROR_WANT_READ)
                    failure = QStringLiteral("Error while reading: ") + TlsServerContext::takeOpenSslErrors();
                ERR_clear_error();
                break;
            }
        }
        // The part already read is cut off once it makes up half of the buffer: at an offset of
        // 600 in 1000 bytes the remaining 400 move to the front. Waiting until then keeps the
        // copying small in relation to what was read.
        if (m_receivedOffset > 0 && m_receivedOffset * 2 >= m_received.size()) {
            m_received.remove(0, m_receivedOffset);
            m_receivedOffset = 0;
        }
        m_received.append(buffer, read);
        received = true;
    }
    // At the end of the stream the descriptor stays readable, so the read notifier must go off
    // here or it would fire again and again.
    if (closed)
        m_peerClosed = true;
    updateNotifiers();
    const QPointer<TlsServerSocket> guard(this);
    // The data is announced before an error or the closing, so that slots can still read the last
    // bytes.
    if (received) {
        emit readyRead();
        if (guard.isNull())
            return;
    }
    if (!failure.isEmpty()) {
        fail(UnknownSocketError, failure);
        return;
    }
    // A slot of readyRead() may have disconnected already, in which case the end is not reported
    // again.
    if (closed && state() == ConnectedState) {
        setSocketError(RemoteHostClosedError);
        setErrorString(QStringLiteral("The remote host closed the connection"));
        emit errorOccurred(RemoteHostClosedError);
        // Takes the orderly way, so bytes still queued are tried first; the peer may have ended
        // just its own direction.
        if (!guard.isNull())
            disconnectFromHost();
    }
}

void TlsServerSocket::reserveForWaitingBytes()
{
    // The waiting bytes bound what they decrypt to: one allocation instead of a growing series.
    int waiting = 0;
    if (::ioctl(m_descriptor, FIONREAD, &waiting) != 0 || waiting <= kReceiveChunk)
        return;
    // With 2000 bytes unread and 100000 waiting 102000 are wanted, but under a limit of 32769 no
    // more than that is reserved.
    qint64 wanted = receivedSize() + waiting;
    if (m_readLimit > 0)
        wanted = qMin(wanted, m_readLimit);
    if (m_receivedOffset > 0) {
        m_received.remove(0, m_receivedOffset);
        m_receivedOffset = 0;
    }
    if (wanted > m_received.capacity())
        m_received.reserve(wanted);
}

void TlsServerSocket::send()
{
    m_sendScheduled = false;
    if (m_descriptor < 0 || m_mode == Mode::Handshaking)
        return;
    transmit();
    report();
}

// Sends as much as the descriptor takes and emits nothing, so finishDisconnect() can call it
// halfway through its work. The byte count and a failure are left in members for report() to
// signal.
void TlsServerSocket::transmit()
{
    if (m_descriptor < 0 || m_mode == Mode::Handshaking || !m_writeFailure.isEmpty())
        return;
    qint64 total = 0;
    QString failure;
    while (m_outgoingOffset < m_outgoing.size()) {
        // OpenSSL wants an interrupted write repeated with the same length. If 3000 bytes were
        // held up and 500 were appended since, 3000 are offered again and the 500 follow in a
        // later write.
        const int size =
            m_retrySize > 0 ? m_retrySize : int(qMin(m_outgoing.size() - m_outgoingOffset, kMaxWriteSize));
        const char* data = m_outgoing.constData() + m_outgoingOffset;
        int written = 0;
        if (m_mode == Mode::Plain) {
            written = transportWrite(data, size);
            if (written == kWouldBlock) {
                m_wantsWritable = true;
                break;
            }
            if (written < 0) {
                failure = qt_error_string(errno);
                break;
            }
        } else {
            ERR_clear_error();
            errno = 0;
            written = SSL_write(m_ssl, data, size);
            if (written <= 0) {
                const int error = SSL_get_error(m_ssl, written);
                if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) {
                    // The library keeps the record and wants the same write again.
                    m_retrySize = size;
                    // If OpenSSL waits for the peer's bytes instead, the flag stays false, and
                    // onReadable() repeats the write because m_retrySize is set.
                    m_wantsWritable = error == SSL_ERROR_WANT_WRITE;
                    break;
                }
                failure = QStringLiteral("Error while writing: ") + TlsServerContext::takeOpenSslErrors();
                // The prefix alone has 21 characters, so a text this short means that OpenSSL
                // queued no error and errno has to tell the reason.
                if (failure.size() <= 22)
                    failure = qt_error_string(errno);
                break;
            }
            m_retrySize = 0;
        }
        m_outgoingOffset += written;
        total += written;
    }
    // A fully sent buffer is freed. Otherwise both conditions below must hold: 100000 sent of
    // 150000 moves the last 50000 to the front, while 70000 sent of 1000000 moves nothing.
    if (m_outgoingOffset >= m_outgoing.size()) {
        m_outgoing = QByteArray();
        m_outgoingOffset = 0;
    } else if (m_outgoingOffset >= kCompactSize && m_outgoingOffset * 2 >= m_outgoing.size()) {
        m_outgoing.remove(0, m_outgoingOffset);
        m_outgoingOffset = 0;
    }
    updateNotifiers();
    m_unreportedWritten += total;
    if (!failure.isEmpty())
        m_writeFailure = failure;
}

void TlsServerSocket::report()
{
    const QPointer<TlsServerSocket> guard(this);
    // Taken out before the signal, so that a send() started from a slot does not report the same
    // bytes twice.
    if (const qint64 written = std::exchange(m_unreportedWritten, 0); written > 0) {
        emit bytesWritten(written);
        if (guard.isNull())
            return;
    }
    // Reported after the bytes that did go out, since fail() ends the connection and clears the
    // counters.
    if (!m_writeFailure.isEmpty()) {
        fail(RemoteHostClosedError, std::exchange(m_writeFailure, QString()));
        return;
    }
    if (m_disconnectPending && bytesToWrite() == 0)
        finishDisconnect(true);
}

void TlsServerSocket::scheduleReceive()
{
    if (m_receiveScheduled || m_descriptor < 0)
        return;
    // Several requests within one pass become one queued call; receive() resets the flag when it
    // runs.
    m_receiveScheduled = true;
    QMetaObject::invokeMethod(this, &TlsServerSocket::receive, Qt::QueuedConnection);
}

void TlsServerSocket::scheduleSend()
{
    // A send is already certain to follow in two of these cases: the write notifier calls it when
    // the descriptor is writable, and a completed handshake schedules it.
    if (m_sendScheduled || m_wantsWritable || m_descriptor < 0 || m_mode == Mode::Handshaking)
        return;
    m_sendScheduled = true;
    QMetaObject::invokeMethod(this, &TlsServerSocket::send, Qt::QueuedConnection);
}

void TlsServerSocket::updateNotifiers()
{
    // There are no notifiers before a descriptor is set and after release().
    if (m_readNotifier == nullptr)
        return;
    // The read limit does not hold back the handshake, whose bytes go to OpenSSL and not into
    // m_received.
    const bool reading = m_mode == Mode::Handshaking
                         || (state() == ConnectedState && !m_peerClosed
                             && (m_readLimit <= 0 || receivedSize() < m_readLimit));
    if (m_readNotifier->isEnabled() != reading)
        m_readNotifier->setEnabled(reading);
    const bool writing = m_wantsWritable || m_tlsWantsWritable;
    if (m_writeNotifier->isEnabled() != writing)
        m_writeNotifier->setEnabled(writing);
}

int TlsServerSocket::transportRead(char* data, int size)
{
    const qsizetype prefixLeft = m_handshakePrefix.size() - m_handshakePrefixOffset;
    if (prefixLeft > 0) {
        // With 300 bytes kept and 5 asked for, 5 are handed out and 295 remain; the descriptor is
        // read once none are left.
        const int taken = int(qMin<qsizetype>(size, prefixLeft));
        std::memcpy(data, m_handshakePrefix.constData() + m_handshakePrefixOffset, size_t(taken));
        m_handshakePrefixOffset += taken;
        return taken;
    }
    for (;;) {
        const ssize_t read = ::recv(m_descriptor, data, size_t(size), 0);
        if (read >= 0)
            return int(read);
        // A signal interrupted the call before any byte came, so it is simply repeated.
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : -1;
    }
}

int TlsServerSocket::transportWrite(const char* data, int size)
{
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; otherwise SIGPIPE
        // would end the process by default. Fewer bytes than asked for may be taken, and the
        // callers go on from there.
        const ssize_t written = ::send(m_descriptor, data, size_t(size), MSG_NOSIGNAL);
        if (written >= 0)
            return int(written);
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : -1;
    }
}

void TlsServerSocket::fail(QAbstractSocket::SocketError error, const QString& text)
{
    // The error and its text are set before the signal, so that slots can query them. The
    // connection then ends without a close_notify.
    setSocketError(error);
    setErrorString(text);
    const QPointer<TlsServerSocket> guard(this);
    emit errorOccurred(error);
    if (!guard.isNull())
        finishDisconnect(false);
}

void TlsServerSocket::finishDisconnect(bool graceful)
{
    // The state is changed below before the first signal, so a slot that disconnects or closes
    // again returns here and nothing is signalled twice.
    if (state() == UnconnectedState)
        return;
    const SocketState previous = state();
    // What was written before an abort or a deletion goes out as far as the descriptor takes it
    // at once, as a flush() right after the write would have sent it (flush() is not virtual).
    transmit();
    // close_notify, as far as the send buffer takes it at once.
    if (graceful && m_mode == Mode::Encrypted && m_ssl != nullptr && !m_peerClosed) {
        ERR_clear_error();
        // Called once, without waiting for the peer's own close_notify, because the descriptor is
        // closed right after.
        SSL_shutdown(m_ssl);
        ERR_clear_error();
    }
    // Comes before the signals, so that a slot deleting the socket finds nothing left to free.
    release();
    setSocketState(UnconnectedState);
    const QPointer<TlsServerSocket> guard(this);
    emit stateChanged(UnconnectedState);
    if (guard.isNull())
        return;
    emit readChannelFinished();
    if (guard.isNull())
        return;
    if (previous == ConnectedState || previous == ClosingState)
        emit disconnected();
    if (guard.isNull())
        return;
    // The addresses are cleared last, so that slots of disconnected() can still tell which peer it
    // was.
    setLocalPort(0);
    setPeerPort(0);
    setLocalAddress(QHostAddress());
    setPeerAddress(QHostAddress());
}

void TlsServerSocket::release()
{
    // The notifiers go before the descriptor is closed; the system may give its number to a new
    // connection, which they would then watch.
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_ssl != nullptr) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    m_context.reset();
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        // Queued calls of receive() and send() that are still to come see this value and return.
        m_descriptor = -1;
    }
    // The outgoing bytes are discarded, while m_received is kept for a reader that has not caught
    // up. The two scheduling flags also stay, as the queued calls reset them when they run.
    m_outgoing = QByteArray();
    m_outgoingOffset = 0;
    m_retrySize = 0;
    m_unreportedWritten = 0;
    m_writeFailure.clear();
    m_handshakePrefix = QByteArray();
    m_handshakePrefixOffset = 0;
    m_disconnectPending = false;
    m_wantsWritable = false;
    m_tlsWantsWritable = false;
}
