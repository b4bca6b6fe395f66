#pragma once

#include "NetworkMessage.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSharedPointer>
#include <memory>

class QTcpSocket;
class QThread;

namespace tcp_connection_impl {
class TcpSocketWorker;
class TrafficAccount;
}  // namespace tcp_connection_impl

// The main-thread side of one native client connection. The socket lives in a worker thread
// (tcp_connection_impl::TcpSocketWorker); this object never touches it and reaches it only by
// queued signals carrying shared pointers to messages.
class TcpConnection : public QObject
{
    Q_OBJECT

public:
    // Takes the socket over (encrypted, maybe holding unread bytes) and starts its worker in a
    // worker thread. readTimeoutMillis: silence that ends the connection; only tests shorten it.
    TcpConnection(QTcpSocket* socket, QObject* parent, int readTimeoutMillis = DefaultReadTimeoutMillis);
    // Takes over a worker made in its socket's worker thread and not started yet, and starts it there.
    TcpConnection(tcp_connection_impl::TcpSocketWorker* worker, const QHostAddress& peerAddress, QObject* parent);
    ~TcpConnection() override;

    static const int DefaultReadTimeoutMillis;

    // 16 random bytes, fixed for the connection's life.
    const QByteArray& connectionId() const { return m_connectionId; }
    // −1 until the handshake.
    int clientProtocolVersion() const { return m_clientProtocolVersion; }
    void setClientProtocolVersion(int clientProtocolVersion) { m_clientProtocolVersion = clientProtocolVersion; }
    // Empty while unbound.
    const QByteArray& userSessionId() const { return m_userSessionId; }
    // Binds the connection to a session, once; an empty id, the same id again or another id
    // are refused with a critical line.
    void setUserSessionId(const QByteArray& userSessionId);
    const QHostAddress& peerAddress() const { return m_peerAddress; }

    // Bytes of this connection's decoded messages that wait for the main thread, are being served
    // or are held by their handlers; its worker stops reading above
    // tcp_connection_impl::TrafficAccount::MaxHeldBytes.
    qint64 undeliveredInboundBytes() const;
    // While networkMessage() is being emitted: keeps that message counted against the
    // connection's bound until the holder is destroyed, as the handler of a request that answers
    // later holds its copy. Nothing outside the emission.
    void holdDeliveredMessage(QObject* holder);

public slots:
    // Sends a copy; the caller's message stays its own. While the CommitGate holds, the message
    // waits for the commit; when its transaction is lost, the connection is aborted instead.
    void sendToClient(const client_server_protocol::NetworkMessage& message);
    // Takes the heap message over; it is deleted once the worker has encoded it.
    void sendToClientWithDeletion(client_server_protocol::NetworkMessage* message);

signals:
    void sendToClientWithDeletionRequested(QSharedPointer<client_server_protocol::NetworkMessage> message);
    void userSessionIdSet(TcpConnection* connection);
    // The message is valid only during the emission; a listener that needs it later copies it.
    void networkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);
    void disconnectedFromHost(TcpConnection* connection);
    // From the destructor, while id, session id and peer address can still be read.
    void isAboutToBeDestroyed(TcpConnection* connection);

public slots:
    void onNetworkMessageCreated(QSharedPointer<client_server_protocol::NetworkMessage> message);
    void onDisconnectedFromHost();

private:
    void connectWorker();
    // Hands one message to the workers of many connections at once.
    friend class TcpConnectionList;

    void send(const QSharedPointer<client_server_protocol::NetworkMessage>& message);
    // Counted as posted until the worker takes it.
    void post(const QSharedPointer<client_server_protocol::NetworkMessage>& message);

    const QByteArray m_connectionId;
    int m_clientProtocolVersion = -1;
    QByteArray m_userSessionId;
    tcp_connection_impl::TcpSocketWorker* m_socketWorker;
    // The worker's, shared with it.
    const std::shared_ptr<tcp_connection_impl::TrafficAccount> m_traffic;
    // The message networkMessage() is being emitted with; null otherwise.
    QSharedPointer<client_server_protocol::NetworkMessage> m_deliveredMessage;
    // The worker's thread, kept by the first message to many: read beside the protocol version.
    QThread* m_workerThread = nullptr;
    QHostAddress m_peerAddress;
    // Set once the worker reports the socket closed: what is sent from then on would be dropped there.
    bool m_isPeerGone = false;
    // The number of the last selection of a list (on the main thread) that took this connection.
    quint64 m_selectionMark = 0;
};
