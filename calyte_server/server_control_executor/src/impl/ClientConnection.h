#pragma once

#include "HostPort.h"

#include <QAbstractSocket>
#include <QAuthenticator>
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslError>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>

namespace calyte_server_control_executor_impl {

// The one TLS connection to the control server of hosted mode. Carries opaque payloads, one
// DataFrame each way, and starts a new attempt 1 to 5 delay steps after every loss or failure,
// for as long as it lives. The certificate must verify for the host name against the process's
// default TLS configuration. Main thread only.
class ClientConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxIncomingPayloadSize = 8 * 1024 * 1024;
    static constexpr int DefaultReconnectionDelayStepMs = 1000;
    static constexpr int MinReconnectionDelaySteps = 1;
    static constexpr int MaxReconnectionDelaySteps = 5;
    static constexpr int FlushRetryMs = 100;

    // Nothing happens until start(). reconnectionDelayStepMs: the length of one step of the
    // reconnection delay; only tests shorten it.
    explicit ClientConnection(const HostPort& serverHostPort,
                              int reconnectionDelayStepMs = DefaultReconnectionDelayStepMs);
    ~ClientConnection() override;

    // Only while the socket is connected; otherwise the payload is dropped, with a critical line.
    void sendToServer(const QByteArray& payload);

signals:
    // The TCP connection stands; what is sent from now on waits for the TLS handshake.
    void connectedToServer();
    void disconnectedFromServer();
    // One complete, intact frame's payload, in the order received.
    void incomingMessage(const QByteArray& payload);

public slots:
    void start();
    // Drops the socket without a new attempt; an attempt already scheduled still runs.
    void stop();
    void renewSocket();
    void flushOutBuffer();

private slots:
    void onSocketEncrypted();
    void onSocketEncryptedBytesWritten(qint64 written);
    void onSocketModeChanged(QSslSocket::SslMode mode);
    void onSocketPeerVerifyError(const QSslError& error);
    void onSocketPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator* authenticator);
    void onSocketSslErrors(const QList<QSslError>& errors);
    void onSocketConnected();
    void onSocketDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void onSocketHostFound();
    void onSocketProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void onSocketStateChanged(QAbstractSocket::SocketState state);
    void onSocketReadyRead();

private:
    void reconnectToServerWithDelay();
    void dropSocket();

    const HostPort m_serverHostPort;
    const int m_reconnectionDelayStepMs;
    QSslSocket* m_socket = nullptr;
    QByteArray m_inBuffer;
    QByteArray m_outBuffer;
    bool m_isReconnectPending = false;
};

}  // namespace calyte_server_control_executor_impl
