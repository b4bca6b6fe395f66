#include "TcpConnection.h"

#include "CommitGate.h"
#include "InboundBacklog.h"
#include "RandomUtil.h"
#include "TcpSocketWorker.h"
#include "TcpSocketWorkerThreadPool.h"

#include <QDebug>
#include <QTcpSocket>

using client_server_protocol::NetworkMessage;
using tcp_connection_impl::InboundBacklog;
using tcp_connection_impl::TcpSocketWorker;
using tcp_connection_impl::TcpSocketWorkerThreadPool;

const int TcpConnection::DefaultReadTimeoutMillis = TcpSocketWorker::DefaultReadTimeoutMillis;

TcpConnection::TcpConnection(QTcpSocket* socket, QObject* parent, int readTimeoutMillis)
    : QObject(parent)
    , m_connectionId(RandomUtil::randomByteArray(16))
    , m_inboundBacklog(std::make_shared<InboundBacklog>())
    , m_socketWorker(new TcpSocketWorker(socket, m_inboundBacklog, readTimeoutMillis))
    , m_peerAddress(socket->peerAddress())
{
    connect(this, &TcpConnection::sendToClientWithDeletionRequested, m_socketWorker,
            &TcpSocketWorker::sendToClientWithDeletion);
    connect(this, &TcpConnection::abortRequested, m_socketWorker, &TcpSocketWorker::abortConnection);
    connect(m_socketWorker, &TcpSocketWorker::networkMessageCreated, this, &TcpConnection::onNetworkMessageCreated);
    connect(m_socketWorker, &TcpSocketWorker::disconnectedFromHost, this, &TcpConnection::onDisconnectedFromHost);
    TcpSocketWorkerThreadPool::global()->startInWorkerThread(m_socketWorker);
    qDebug() << "TcpConnection created";
}

TcpConnection::~TcpConnection()
{
    emit isAboutToBeDestroyed(this);
    // Destroyed in its own thread, after the messages already queued to it.
    m_socketWorker->deleteLater();
    qDebug() << "TcpConnection destroyed";
}

void TcpConnection::setUserSessionId(const QByteArray& userSessionId)
{
    if (userSessionId.isEmpty()) {
        qCritical() << "The userSessionId is empty.";
        return;
    }
    if (m_userSessionId == userSessionId) {
        qCritical() << "The userSessionId is already set to this value.";
        return;
    }
    if (!m_userSessionId.isEmpty()) {
        qCritical() << "Attempt to change an already set m_userSessionId.";
        return;
    }
    m_userSessionId = userSessionId;
    emit userSessionIdSet(this);
}

qint64 TcpConnection::undeliveredInboundBytes() const
{
    return m_inboundBacklog->bytes();
}

void TcpConnection::sendToClient(const NetworkMessage& message)
{
    NetworkMessage* copy = message.clone();
    if (copy == nullptr)
        return;
    send(QSharedPointer<NetworkMessage>(copy));
}

void TcpConnection::sendToClientWithDeletion(NetworkMessage* message)
{
    if (message == nullptr)
        return;
    send(QSharedPointer<NetworkMessage>(message));
}

void TcpConnection::send(const QSharedPointer<NetworkMessage>& message)
{
    CommitGate* gate = CommitGate::global();
    if (!gate->isHolding()) {
        emit sendToClientWithDeletionRequested(message);
        return;
    }
    // The client must not take a change as stored that was not: the connection ends instead.
    gate->hold(
        this, [this, message] { emit sendToClientWithDeletionRequested(message); },
        [this] { emit abortRequested(); });
}

void TcpConnection::onNetworkMessageCreated(QSharedPointer<NetworkMessage> message)
{
    emit networkMessage(*message, this);
}

void TcpConnection::onDisconnectedFromHost()
{
    emit disconnectedFromHost(this);
}
