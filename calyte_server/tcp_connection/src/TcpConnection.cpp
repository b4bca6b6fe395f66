#include "TcpConnection.h"

#include "CommitGate.h"
#include "RandomUtil.h"
#include "TcpSocketWorker.h"
#include "TcpSocketWorkerThreadPool.h"
#include "TrafficAccount.h"

#include <QDebug>
#include <QPointer>
#include <QTcpSocket>
#include <utility>

using client_server_protocol::NetworkMessage;
using tcp_connection_impl::TcpSocketWorker;
using tcp_connection_impl::TcpSocketWorkerThreadPool;
using tcp_connection_impl::TrafficAccount;

const int TcpConnection::DefaultReadTimeoutMillis = TcpSocketWorker::DefaultReadTimeoutMillis;

TcpConnection::TcpConnection(QTcpSocket* socket, QObject* parent, int readTimeoutMillis)
    : QObject(parent)
    , m_connectionId(RandomUtil::randomByteArray(16))
    , m_socketWorker(new TcpSocketWorker(socket, std::make_shared<TrafficAccount>(), readTimeoutMillis))
    , m_traffic(m_socketWorker->traffic())
    , m_peerAddress(socket->peerAddress())
{
    connectWorker();
    TcpSocketWorkerThreadPool::global()->startInWorkerThread(m_socketWorker);
    qDebug() << "TcpConnection created";
}

TcpConnection::TcpConnection(TcpSocketWorker* worker, const QHostAddress& peerAddress, QObject* parent)
    : QObject(parent)
    , m_connectionId(RandomUtil::randomByteArray(16))
    , m_socketWorker(worker)
    , m_traffic(worker->traffic())
    , m_peerAddress(peerAddress)
{
    connectWorker();
    QMetaObject::invokeMethod(m_socketWorker, &TcpSocketWorker::init, Qt::QueuedConnection);
    qDebug() << "TcpConnection created";
}

void TcpConnection::connectWorker()
{
    connect(this, &TcpConnection::sendToClientWithDeletionRequested, m_socketWorker,
            &TcpSocketWorker::sendToClientWithDeletion);
    connect(m_socketWorker, &TcpSocketWorker::networkMessageCreated, this, &TcpConnection::onNetworkMessageCreated);
    connect(m_socketWorker, &TcpSocketWorker::disconnectedFromHost, this, &TcpConnection::onDisconnectedFromHost);
}

TcpConnection::~TcpConnection()
{
    emit isAboutToBeDestroyed(this);
    // Destroyed in its own thread, after the messages already queued to it, those the gate still
    // holds included: a connection closed in the turn that answered still sends the answer.
    TcpSocketWorker* worker = m_socketWorker;
    CommitGate* gate = CommitGate::global();
    if (gate->isHolding()) {
        gate->hold(
            worker, [worker] { worker->deleteLater(); },
            [worker] {
                QMetaObject::invokeMethod(worker, &TcpSocketWorker::abortConnection, Qt::QueuedConnection);
                worker->deleteLater();
            });
    } else {
        worker->deleteLater();
    }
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
    return m_traffic->requestBytes();
}

void TcpConnection::holdDeliveredMessage(QObject* holder)
{
    if (m_deliveredMessage.isNull() || holder == nullptr)
        return;
    // The functor, and with it the message, goes when the holder's connections do.
    connect(holder, &QObject::destroyed, holder, [held = m_deliveredMessage] { Q_UNUSED(held) });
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
    if (m_isPeerGone)
        return;
    CommitGate* gate = CommitGate::global();
    if (!gate->isHolding()) {
        post(message);
        return;
    }
    // Held for the worker, which outlives this object until the gate lets go of it. The client
    // must not take a change as stored that was not: the connection ends instead.
    TcpSocketWorker* worker = m_socketWorker;
    const QPointer<TcpConnection> self(this);
    gate->hold(
        worker,
        [self, worker, message] {
            if (!self.isNull()) {
                self->post(message);
                return;
            }
            worker->traffic()->addPosted();
            QMetaObject::invokeMethod(
                worker, [worker, message] { worker->sendToClientWithDeletion(message); }, Qt::QueuedConnection);
        },
        [worker] { QMetaObject::invokeMethod(worker, &TcpSocketWorker::abortConnection, Qt::QueuedConnection); });
}

void TcpConnection::post(const QSharedPointer<NetworkMessage>& message)
{
    m_traffic->addPosted();
    emit sendToClientWithDeletionRequested(message);
}

void TcpConnection::onNetworkMessageCreated(QSharedPointer<NetworkMessage> message)
{
    // A listener may delete the connection while it serves the message.
    const QPointer<TcpConnection> self(this);
    // A nested event loop of a listener may deliver the next one meanwhile.
    QSharedPointer<NetworkMessage> outer = std::exchange(m_deliveredMessage, message);
    emit networkMessage(*message, this);
    if (self.isNull())
        return;
    m_deliveredMessage = std::move(outer);
    // The worker decodes the next frames once half of its messages are taken.
    if (m_traffic->takeQueued())
        QMetaObject::invokeMethod(m_socketWorker, &TcpSocketWorker::onRoomForMessages, Qt::QueuedConnection);
}

void TcpConnection::onDisconnectedFromHost()
{
    m_isPeerGone = true;
    emit disconnectedFromHost(this);
}
