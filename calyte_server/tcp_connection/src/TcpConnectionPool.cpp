#include "TcpConnectionPool.h"

#include "TcpConnection.h"
#include "TcpSocketWorkerThreadPool.h"

TcpConnectionPool::TcpConnectionPool(QObject* parent, int readTimeoutMillis)
    : QObject(parent)
    , m_readTimeoutMillis(readTimeoutMillis)
{
}

void TcpConnectionPool::createConnection(QTcpSocket* socket)
{
    auto* connection = new TcpConnection(socket, this, m_readTimeoutMillis);
    m_connectionsByConnectionId.insert(connection->connectionId(), connection);
    connect(connection, &TcpConnection::networkMessage, this, &TcpConnectionPool::networkMessage);
    connect(connection, &TcpConnection::disconnectedFromHost, connection, &QObject::deleteLater);
    connect(connection, &TcpConnection::userSessionIdSet, this, &TcpConnectionPool::onUserSessionIdSet);
    connect(connection, &TcpConnection::isAboutToBeDestroyed, this, &TcpConnectionPool::onConnectionIsAboutToBeDestroyed);
    emit connectionCreated(connection);
}

void TcpConnectionPool::stopWorkerThreads()
{
    tcp_connection_impl::TcpSocketWorkerThreadPool::shutdownGlobal();
}

TcpConnection* TcpConnectionPool::findConnectionByConnectionId(const QByteArray& connectionId) const
{
    return m_connectionsByConnectionId.value(connectionId, nullptr);
}

TcpConnectionList TcpConnectionPool::connectionsByUserSessionId(const QByteArray& userSessionId) const
{
    // QMultiHash yields the values of one key latest-inserted first.
    TcpConnectionList connections;
    for (auto it = m_connectionsByUserSessionId.constFind(userSessionId);
         it != m_connectionsByUserSessionId.constEnd() && it.key() == userSessionId; ++it)
        connections.append(it.value());
    return connections;
}

void TcpConnectionPool::onUserSessionIdSet(TcpConnection* connection)
{
    m_connectionsByUserSessionId.insert(connection->userSessionId(), connection);
    emit userSessionIdSet(connection);
}

void TcpConnectionPool::onConnectionIsAboutToBeDestroyed(TcpConnection* connection)
{
    emit connectionIsAboutToBeDestroyed(connection);
    m_connectionsByConnectionId.remove(connection->connectionId());
    if (!connection->userSessionId().isEmpty())
        m_connectionsByUserSessionId.remove(connection->userSessionId(), connection);
    emit connectionDestroyed();
}
