#include "TcpListener.h"

#include "GreenTimer.h"
#include "HeldUntilTaken.h"
#include "LogRateLimiter.h"
#include "TlsServerContext.h"
#include "TlsServerSocket.h"

#include <QDebug>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

using Protocol = TcpSocketProtocolResolver::Protocol;

QString peerAddressText(const QTcpSocket* socket)
{
    return socket->peerAddress().toString();
}

// Closes a descriptor nobody took, e.g. when its thread stopped before adopting it.
class HeldDescriptor
{
public:
    explicit HeldDescriptor(qintptr descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~HeldDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(int(m_descriptor));
    }
    HeldDescriptor(const HeldDescriptor&) = delete;
    HeldDescriptor& operator=(const HeldDescriptor&) = delete;

    qintptr take() { return std::exchange(m_descriptor, qintptr(-1)); }

private:
    qintptr m_descriptor;
};

}  // namespace

struct TcpListener::Shared
{
    Shared(const SslCertificateChain& chain, TcpListener* owner)
        : chain(chain)
        , tlsContext(makeTlsContext(chain))
        , listener(owner)
        , listenerThread(owner->thread())
    {
    }

    // The parent of the resolvers waiting in the calling thread; null once the listener is gone.
    QObject* waitingRoom()
    {
        QMutexLocker lock(&mutex);
        if (listener == nullptr)
            return nullptr;
        QThread* thread = QThread::currentThread();
        if (thread == listenerThread)
            return listener;
        QObject*& room = rooms[thread];
        if (room == nullptr)
            room = new QObject();
        return room;
    }

    static std::shared_ptr<const TlsServerContext> makeTlsContext(const SslCertificateChain& chain)
    {
        if (chain.isNull())
            return nullptr;
        QString error;
        std::shared_ptr<const TlsServerContext> context = TlsServerContext::create(chain, &error);
        if (context == nullptr)
            qCritical().noquote() << "Cannot use the certificate chain for TLS:" << error;
        return context;
    }

    const SslCertificateChain chain;
    // Null without a usable chain; shared by the sockets accepted under it.
    const std::shared_ptr<const TlsServerContext> tlsContext;
    QMutex mutex;
    // Guarded by the mutex from here on.
    TcpListener* listener;
    QThread* const listenerThread;
    QHash<int, Handover> handovers;
    // One per socket thread, living there; deleted there when the listener goes.
    QHash<QThread*, QObject*> rooms;
};

TcpListener::TcpListener(const HostPort& hostPort, const SslCertificateChain& chain, QObject* parent)
    : QTcpServer(parent)
    , m_shared(std::make_shared<Shared>(chain, this))
{
    const QString address = hostPort.toHostPortString();
    qDebug().noquote() << "Preparing TcpListener, address:" << address << "...";
    // An address, never a name: a null QHostAddress would bind every interface.
    const QHostAddress hostAddress(hostPort.host());
    // A burst of connects waits in the kernel's queue rather than being reset.
    setListenBacklogSize(SOMAXCONN);
    if (hostAddress.isNull())
        m_listenErrorString = QStringLiteral("Not an IP address: ") + hostPort.host();
    else if (!listen(hostAddress, hostPort.port()))
        m_listenErrorString = errorString();
    if (!isListening()) {
        qCritical().noquote() << QStringLiteral("Error in TcpListener, address: ") + address + QStringLiteral(", error: ")
                                     + m_listenErrorString;
        return;
    }
    // Qt's own accept retries a failed accept at once, forever, and logs nothing: the listener
    // accepts by itself.
    pauseAccepting();
    m_acceptNotifier = new QSocketNotifier(socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &TcpListener::acceptPendingConnections);
    qDebug().noquote() << "TcpListener is waiting for incoming connections, address:"
                       << listeningHostPort().toHostPortString() << "...";
}

TcpListener::~TcpListener()
{
    // Before the descriptor closes.
    delete m_acceptNotifier;
    QMutexLocker lock(&m_shared->mutex);
    m_shared->listener = nullptr;
    // The waiting sockets of the other threads go with their rooms, in their threads.
    for (QObject* room : std::as_const(m_shared->rooms))
        room->deleteLater();
    m_shared->rooms.clear();
}

HostPort TcpListener::listeningHostPort() const
{
    if (!isListening())
        return HostPort();
    return HostPort(serverAddress().toString(), serverPort());
}

void TcpListener::setHandover(Protocol protocol, Handover handover)
{
    QMutexLocker lock(&m_shared->mutex);
    if (handover)
        m_shared->handovers.insert(protocol.value(), std::move(handover));
    else
        m_shared->handovers.remove(protocol.value());
}

void TcpListener::incomingConnection(qintptr socketDescriptor)
{
    if (!m_socketThreadPicker) {
        adoptDescriptor(m_shared, socketDescriptor, m_protocolResolveTimeoutMillis);
        return;
    }
    QObject* context = m_socketThreadPicker();
    const auto held = std::make_shared<HeldDescriptor>(socketDescriptor);
    QMetaObject::invokeMethod(
        context,
        [shared = m_shared, held, timeoutMillis = m_protocolResolveTimeoutMillis] {
            adoptDescriptor(shared, held->take(), timeoutMillis);
        },
        Qt::QueuedConnection);
}

void TcpListener::adoptDescriptor(const std::shared_ptr<Shared>& shared, qintptr socketDescriptor, int timeoutMillis)
{
    auto* socket = new TlsServerSocket();
    if (!socket->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        // A peer that resets its connection before it is taken over makes this fail: bounded.
        static LogRateLimiter limiter(QStringLiteral("Descriptors not taken over"));
        if (limiter.allow())
            qCritical() << "Failed to call QSslSocket::setSocketDescriptor(), socket descriptor:" << socketDescriptor;
        // The socket did not take the descriptor, so it would stay open.
        ::close(int(socketDescriptor));
        socket->deleteLater();
        return;
    }
    watch(shared, socket, timeoutMillis);
}

void TcpListener::onIncomingConnection(TlsServerSocket* socket)
{
    watch(m_shared, socket, m_protocolResolveTimeoutMillis);
}

void TcpListener::watch(const std::shared_ptr<Shared>& shared, QTcpSocket* socket, int timeoutMillis)
{
    QObject* room = shared->waitingRoom();
    if (room == nullptr) {
        delete socket;
        return;
    }
    auto* resolver = new TcpSocketProtocolResolver(socket, room, timeoutMillis);
    if (QThread::currentThread() == shared->listenerThread) {
        connect(resolver, &TcpSocketProtocolResolver::resolved, static_cast<TcpListener*>(room),
                &TcpListener::onIncomingConnectionProtocolResolved);
        return;
    }
    connect(resolver, &TcpSocketProtocolResolver::resolved, resolver,
            [shared, resolver, timeoutMillis] { dispatch(shared, resolver, timeoutMillis); });
}

void TcpListener::onIncomingConnectionProtocolResolved()
{
    auto* resolver = qobject_cast<TcpSocketProtocolResolver*>(sender());
    if (resolver != nullptr)
        dispatch(m_shared, resolver, m_protocolResolveTimeoutMillis);
}

void TcpListener::dispatch(const std::shared_ptr<Shared>& shared, TcpSocketProtocolResolver* resolver,
                           int timeoutMillis)
{
    const Protocol protocol = resolver->protocol();
    QTcpSocket* socket = resolver->takeSocket();
    resolver->deleteLater();
    if (socket == nullptr)
        return;
    auto* tlsSocket = qobject_cast<TlsServerSocket*>(socket);
    const bool encrypted = tlsSocket != nullptr && tlsSocket->isEncrypted();

    switch (protocol.value()) {
    case Protocol::DataFrame: {
        if (encrypted) {
            handOver(shared, protocol, socket);
            return;
        }
        static LogRateLimiter limiter(QStringLiteral("Native connections without TLS"));
        if (limiter.allow())
            qCritical() << "DataFrame protocol on non-encrypted socket is not supported" << peerAddressText(socket);
        break;
    }
    case Protocol::Http:
    case Protocol::WebSocket:
        handOver(shared, protocol, socket);
        return;
    case Protocol::Ssl:
        if (tlsSocket == nullptr || tlsSocket->mode() != TlsServerSocket::Mode::Plain) {
            static LogRateLimiter limiter(QStringLiteral("TLS handshakes inside TLS"));
            if (limiter.allow())
                qCritical() << "Trying to initiate SSL-Handshake on already encrypted socket, aborting connection...";
        } else if (shared->tlsContext == nullptr) {
            static LogRateLimiter limiter(QStringLiteral("TLS handshakes without a certificate"));
            if (limiter.allow())
                qCritical() << "Failed to initiate SSL-Handshake, m_certificate or/and m_privateKey are NULLs";
        } else {
            startServerEncryption(shared, tlsSocket, timeoutMillis);
            return;
        }
        break;
    case Protocol::NotResolved:
    case Protocol::Unsupported: {
        static LogRateLimiter limiter(QStringLiteral("Connections of unknown protocols"));
        if (limiter.allow())
            qCritical() << "Unknown protocol on" << peerAddressText(socket);
        break;
    }
    }
    socket->deleteLater();
}

void TcpListener::handOver(const std::shared_ptr<Shared>& shared, Protocol protocol, QTcpSocket* socket)
{
    QMutexLocker lock(&shared->mutex);
    TcpListener* listener = shared->listener;
    // A socket still undecided when the listener went is dropped with it.
    if (listener == nullptr) {
        lock.unlock();
        socket->deleteLater();
        return;
    }
    const Handover handover = shared->handovers.value(protocol.value());
    if (handover) {
        lock.unlock();
        handover(socket);
        return;
    }
    if (QThread::currentThread() == shared->listenerThread) {
        lock.unlock();
        listener->emitHandedOver(protocol, socket);
        return;
    }
    // Posted under the lock: the listener cannot go in between, and when it goes before the
    // event runs, the event's deletion deletes the socket.
    socket->moveToThread(shared->listenerThread);
    const auto held = std::make_shared<HeldUntilTaken<QTcpSocket>>(socket);
    QMetaObject::invokeMethod(
        listener, [listener, protocol, held] { listener->emitHandedOver(protocol, held->take()); },
        Qt::QueuedConnection);
}

void TcpListener::emitHandedOver(Protocol protocol, QTcpSocket* socket)
{
    switch (protocol.value()) {
    case Protocol::DataFrame:
        emit newDataFrameConnection(socket);
        return;
    case Protocol::Http:
        emit newHttpConnection(socket);
        return;
    case Protocol::WebSocket:
        emit newWebSocketConnection(socket);
        return;
    default:
        socket->deleteLater();
        return;
    }
}

void TcpListener::startServerEncryption(const std::shared_ptr<Shared>& shared, TlsServerSocket* socket,
                                        int timeoutMillis)
{
    // The socket is the context: after the hand-over this runs on the socket's own thread.
    connect(socket, &QAbstractSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::SslHandshakeFailedError)
            return;
        static LogRateLimiter limiter(QStringLiteral("Failed TLS handshakes"));
        if (limiter.allow())
            qDebug() << "SSL-Handshake failed, peer:" << peerAddressText(socket) << "error:" << socket->errorString();
    });
    socket->startServerEncryption(shared->tlsContext);
    // Detection runs again on the decrypted stream.
    watch(shared, socket, timeoutMillis);
}

void TcpListener::acceptPendingConnections()
{
    for (;;) {
        const int descriptor = ::accept4(int(socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor >= 0) {
            incomingConnection(descriptor);
            continue;
        }
        const int error = errno;
        // Nothing waiting, or a peer that gave up before being accepted.
        if (error == EAGAIN || error == EWOULDBLOCK)
            return;
        if (error == EINTR || error == ECONNABORTED)
            continue;
        // Peers that hold every descriptor cause this once a pause for as long as they hold them.
        static LogRateLimiter limiter(QStringLiteral("Failed accepts"));
        if (limiter.allow())
            qCritical().noquote() << "Failed to accept an incoming connection, error:" << qt_error_string(error)
                                  << "- accepting again in" << kAcceptResumeDelayMillis << "ms";
        m_acceptNotifier->setEnabled(false);
        GreenTimer::singleShot(kAcceptResumeDelayMillis, this, [this] { m_acceptNotifier->setEnabled(true); });
        return;
    }
}
