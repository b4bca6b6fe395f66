#pragma once

#include "HostPort.h"
#include "SslCertificateChain.h"
#include "TcpSocketProtocolResolver.h"

#include <QString>
#include <QTcpServer>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTcpSocket;
class TlsServerSocket;

// The one listening port: accepts every socket, performs the server side of TLS when a
// ClientHello comes, and hands each socket on by the protocol of its first bytes (the framed
// protocol only inside TLS). A receiver owns the socket it is handed; the socket's bytes are
// still unread. Refused sockets are closed. TLS is 1.3, or 1.2 with ECDHE and AES-GCM or
// ChaCha20-Poly1305 only.
//
// By default everything runs in the listener's thread. With socket threads the listener's
// thread only accepts: each descriptor goes to a thread of the picker, where its socket is
// made, its protocol detected and its TLS handshake run, with the certificate chain of the
// listener that accepted it. A socket is handed on in that thread to the protocol's handover;
// without one it comes back to the listener's thread and is handed on by the signal.
class TcpListener : public QTcpServer
{
    Q_OBJECT

public:
    using Protocol = TcpSocketProtocolResolver::Protocol;
    // Runs in the thread the socket lives in and takes the socket over.
    using Handover = std::function<void(QTcpSocket* socket)>;
    // Listener's thread, once per accepted socket: an object living in a thread whose event
    // loop runs until the listener is gone and the events posted to it have run.
    using SocketThreadPicker = std::function<QObject*()>;

    // Listens at once. The host must be an IP address. A failure is logged and leaves the
    // listener not listening (isListening(), listenErrorString()); ending the process is the
    // owner's decision.
    TcpListener(const HostPort& hostPort, const SslCertificateChain& chain, QObject* parent);
    // Deleting the listener closes the port and drops the sockets still waiting for their
    // protocol, in every thread; close() must not be called, as the listener watches the
    // listening descriptor itself.
    ~TcpListener() override;

    // The bound address and port (the chosen one when port 0 was asked); null when not listening.
    HostPort listeningHostPort() const;
    const QString& listenErrorString() const { return m_listenErrorString; }

    // How long the peer of a socket may stay silent before it reveals its protocol, for the
    // sockets accepted from now on.
    void setProtocolResolveTimeoutMillis(int milliseconds) { m_protocolResolveTimeoutMillis = milliseconds; }
    // After a failed accept (no descriptor or memory left) the listener pauses this long.
    static constexpr int kAcceptResumeDelayMillis = 1000;

    // For the sockets accepted from now on.
    void setSocketThreads(SocketThreadPicker picker) { m_socketThreadPicker = std::move(picker); }
    // DataFrame, Http or WebSocket; an empty handover restores the signal.
    void setHandover(Protocol protocol, Handover handover);

signals:
    void newDataFrameConnection(QTcpSocket* socket);
    void newHttpConnection(QTcpSocket* socket);
    void newWebSocketConnection(QTcpSocket* socket);

public slots:
    void onIncomingConnection(TlsServerSocket* socket);
    void onIncomingConnectionProtocolResolved();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    // What the socket threads share with the listener; outlives it while they hold it.
    struct Shared;

    void acceptPendingConnections();
    void emitHandedOver(Protocol protocol, QTcpSocket* socket);

    // These run in the socket's thread.
    static void adoptDescriptor(const std::shared_ptr<Shared>& shared, qintptr socketDescriptor, int timeoutMillis);
    static void watch(const std::shared_ptr<Shared>& shared, QTcpSocket* socket, int timeoutMillis);
    static void dispatch(const std::shared_ptr<Shared>& shared, TcpSocketProtocolResolver* resolver, int timeoutMillis);
    static void handOver(const std::shared_ptr<Shared>& shared, Protocol protocol, QTcpSocket* socket);
    static void startServerEncryption(const std::shared_ptr<Shared>& shared, TlsServerSocket* socket,
                                      int timeoutMillis);

    const std::shared_ptr<Shared> m_shared;
    QString m_listenErrorString;
    QSocketNotifier* m_acceptNotifier = nullptr;
    int m_protocolResolveTimeoutMillis = TcpSocketProtocolResolver::kDefaultTimeoutMillis;
    SocketThreadPicker m_socketThreadPicker;
};
