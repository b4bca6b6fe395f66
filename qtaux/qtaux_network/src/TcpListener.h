#pragma once

#include "HostPort.h"
#include "SslCertificateChain.h"
#include "TcpSocketProtocolResolver.h"

#include <QString>
#include <QTcpServer>

class QSocketNotifier;
class QSslSocket;
class QTcpSocket;

// The one listening port: accepts every socket, performs the server side of TLS when a
// ClientHello comes, and hands each socket on by the protocol of its first bytes (the framed
// protocol only inside TLS). A receiver owns the socket it is handed; the socket's bytes are
// still unread. Refused sockets are closed. TLS is 1.3, or 1.2 with ECDHE and AES-GCM or
// ChaCha20-Poly1305 only.
class TcpListener : public QTcpServer
{
    Q_OBJECT

public:
    // Listens at once. The host must be an IP address. A failure is logged and leaves the
    // listener not listening (isListening(), listenErrorString()); ending the process is the
    // owner's decision.
    TcpListener(const HostPort& hostPort, const SslCertificateChain& chain, QObject* parent);
    // Deleting the listener closes the port; close() must not be called, as the listener
    // watches the listening descriptor itself.
    ~TcpListener() override;

    // The bound address and port (the chosen one when port 0 was asked); null when not listening.
    HostPort listeningHostPort() const;
    const QString& listenErrorString() const { return m_listenErrorString; }

    // How long a socket may take to reveal its protocol, for the sockets accepted from now on.
    void setProtocolResolveTimeoutMillis(int milliseconds) { m_protocolResolveTimeoutMillis = milliseconds; }
    // After a failed accept (no descriptor or memory left) the listener pauses this long.
    static constexpr int kAcceptResumeDelayMillis = 1000;

signals:
    void newDataFrameConnection(QTcpSocket* socket);
    void newHttpConnection(QTcpSocket* socket);
    void newWebSocketConnection(QTcpSocket* socket);

public slots:
    void onIncomingConnection(QSslSocket* qSslSocket);
    void onIncomingConnectionProtocolResolved();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void acceptPendingConnections();
    void startServerEncryption(QSslSocket* socket);

    SslCertificateChain m_sslCertificateChain;
    QString m_listenErrorString;
    QSocketNotifier* m_acceptNotifier = nullptr;
    int m_protocolResolveTimeoutMillis = TcpSocketProtocolResolver::kDefaultTimeoutMillis;
};
