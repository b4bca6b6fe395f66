#include "TcpListener.h"

#include "GreenTimer.h"
#include "SslSocketLogger.h"

#include <QDebug>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslSocket>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Protocol = TcpSocketProtocolResolver::Protocol;

QString peerAddressText(const QTcpSocket* socket)
{
    return socket->peerAddress().toString();
}

// TLS 1.2 with forward secrecy and AEAD only; the TLS 1.3 suites are the library's own, as the
// cipher list does not reach them.
const QList<QSslCipher>& tls12ServerCiphers()
{
    static const QList<QSslCipher> ciphers = [] {
        QList<QSslCipher> list;
        for (const char* name : {"ECDHE-ECDSA-AES256-GCM-SHA384", "ECDHE-RSA-AES256-GCM-SHA384",
                                 "ECDHE-ECDSA-CHACHA20-POLY1305", "ECDHE-RSA-CHACHA20-POLY1305",
                                 "ECDHE-ECDSA-AES128-GCM-SHA256", "ECDHE-RSA-AES128-GCM-SHA256"}) {
            const QSslCipher cipher(QString::fromLatin1(name));
            if (!cipher.isNull())
                list.append(cipher);
        }
        return list;
    }();
    return ciphers;
}

}  // namespace

TcpListener::TcpListener(const HostPort& hostPort, const SslCertificateChain& chain, QObject* parent)
    : QTcpServer(parent)
    , m_sslCertificateChain(chain)
{
    const QString address = hostPort.toHostPortString();
    qDebug().noquote() << "Preparing TcpListener, address:" << address << "...";
    // An address, never a name: a null QHostAddress would bind every interface.
    const QHostAddress hostAddress(hostPort.host());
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
}

HostPort TcpListener::listeningHostPort() const
{
    if (!isListening())
        return HostPort();
    return HostPort(serverAddress().toString(), serverPort());
}

void TcpListener::incomingConnection(qintptr socketDescriptor)
{
    auto* socket = new QSslSocket();
    new SslSocketLogger(socket);
    if (!socket->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        qCritical() << "Failed to call QSslSocket::setSocketDescriptor(), socket descriptor:" << socketDescriptor;
        // The socket did not take the descriptor, so it would stay open.
        ::close(int(socketDescriptor));
        socket->deleteLater();
        return;
    }
    onIncomingConnection(socket);
}

void TcpListener::onIncomingConnection(QSslSocket* qSslSocket)
{
    auto* resolver = new TcpSocketProtocolResolver(qSslSocket, this, m_protocolResolveTimeoutMillis);
    connect(resolver, &TcpSocketProtocolResolver::resolved, this, &TcpListener::onIncomingConnectionProtocolResolved);
}

void TcpListener::onIncomingConnectionProtocolResolved()
{
    auto* resolver = qobject_cast<TcpSocketProtocolResolver*>(sender());
    if (resolver == nullptr)
        return;
    const Protocol protocol = resolver->protocol();
    QTcpSocket* socket = resolver->takeSocket();
    resolver->deleteLater();
    if (socket == nullptr)
        return;
    auto* sslSocket = qobject_cast<QSslSocket*>(socket);
    const bool encrypted = sslSocket != nullptr && sslSocket->isEncrypted();

    switch (protocol.value()) {
    case Protocol::DataFrame:
        if (encrypted) {
            emit newDataFrameConnection(socket);
            return;
        }
        qCritical() << "DataFrame protocol on non-encrypted socket is not supported" << peerAddressText(socket);
        break;
    case Protocol::Http:
        emit newHttpConnection(socket);
        return;
    case Protocol::WebSocket:
        emit newWebSocketConnection(socket);
        return;
    case Protocol::Ssl:
        if (sslSocket == nullptr || sslSocket->mode() != QSslSocket::UnencryptedMode) {
            qCritical() << "Trying to initiate SSL-Handshake on already encrypted socket, aborting connection...";
        } else if (m_sslCertificateChain.isNull()) {
            qCritical() << "Failed to initiate SSL-Handshake, m_certificate or/and m_privateKey are NULLs";
        } else {
            startServerEncryption(sslSocket);
            return;
        }
        break;
    case Protocol::NotResolved:
    case Protocol::Unsupported:
        qCritical() << "Unknown protocol on" << peerAddressText(socket);
        break;
    }
    socket->deleteLater();
}

void TcpListener::startServerEncryption(QSslSocket* socket)
{
    QSslConfiguration configuration = socket->sslConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setCiphers(tls12ServerCiphers());
    socket->setSslConfiguration(configuration);
    socket->setPrivateKey(m_sslCertificateChain.privateKey());
    socket->setLocalCertificateChain(m_sslCertificateChain.certificates());
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // The socket is the context: after the hand-over these run on the socket's own thread.
    connect(socket, qOverload<const QList<QSslError>&>(&QSslSocket::sslErrors), socket,
            [](const QList<QSslError>& errors) {
                for (const QSslError& error : errors)
                    qDebug() << error;
            });
    connect(socket, &QAbstractSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::SslHandshakeFailedError)
            qDebug() << "SSL-Handshake failed, peer:" << peerAddressText(socket) << "error:" << socket->errorString();
    });
    socket->startServerEncryption();
    // Detection runs again on the decrypted stream.
    onIncomingConnection(socket);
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
        qCritical().noquote() << "Failed to accept an incoming connection, error:" << qt_error_string(error)
                              << "- accepting again in" << kAcceptResumeDelayMillis << "ms";
        m_acceptNotifier->setEnabled(false);
        GreenTimer::singleShot(kAcceptResumeDelayMillis, this, [this] { m_acceptNotifier->setEnabled(true); });
        return;
    }
}
