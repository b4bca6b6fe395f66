/*
 * Keeps three hashes pointing at the same connection objects, filled together on creation and
 * emptied together on deletion. The session id hash decides whether a connection exists and is the
 * one used for freeing. Pointers handed out by the lookups stay valid only until that session's
 * connection is deleted or the pool is destroyed.
 */
#include "UdpConnectionPool.h"

#include "UdpConnection.h"

#include <QDebug>

namespace udp_datagram_processor_impl {

UdpConnectionPool::UdpConnectionPool(QObject* parent)
    : QObject(parent)
{
}

UdpConnectionPool::~UdpConnectionPool()
{
    // One index is enough, as each connection stands in it once; going through a second would free
    // the same objects twice.
    qDeleteAll(m_udpConnectionsByUserSessionId);
}

UdpConnection* UdpConnectionPool::createUdpConnection(qint64 userId, const QByteArray& userSessionId,
                                                      const QByteArray& userSessionIdHash)
{
    // Checked before anything is allocated or inserted, so a refused call leaves the indexes as
    // they were.
    if (m_udpConnectionsByUserSessionId.contains(userSessionId)) {
        qCritical() << "This UdpConnectionPool contains UdpConnection with given userSessionId";
        return nullptr;
    }
    auto* connection = new UdpConnection(userId, userSessionId, userSessionIdHash);
    m_udpConnectionsByUserId.insert(userId, connection);
    m_udpConnectionsByUserSessionId.insert(userSessionId, connection);
    m_udpConnectionsByUserSessionIdHash.insert(userSessionIdHash, connection);
    return connection;
}

bool UdpConnectionPool::deleteUdpConnectionByUserSessionId(const QByteArray& userSessionId)
{
    // Looks up and removes in one step, giving null for an unknown id.
    UdpConnection* connection = m_udpConnectionsByUserSessionId.take(userSessionId);
    if (!connection) {
        qCritical() << "UdpConnection not found by userSessionId";
        return false;
    }
    // The other two keys are read from the connection itself, so these removals must come before
    // the delete.
    m_udpConnectionsByUserSessionIdHash.remove(connection->userSessionIdHash());
    // Removes this pair only: a user with two sessions keeps the other one.
    m_udpConnectionsByUserId.remove(connection->userId(), connection);
    delete connection;
    return true;
}

QList<UdpConnection*> UdpConnectionPool::udpConnectionsByUserId(qint64 userId) const
{
    // An empty list when the user has no connection.
    return m_udpConnectionsByUserId.values(userId);
}

UdpConnection* UdpConnectionPool::findUdpConnectionByUserSessionId(const QByteArray& userSessionId) const
{
    return m_udpConnectionsByUserSessionId.value(userSessionId);
}

UdpConnection* UdpConnectionPool::findUdpConnectionByUserSessionIdHash(const QByteArray& userSessionIdHash) const
{
    return m_udpConnectionsByUserSessionIdHash.value(userSessionIdHash);
}

}  // namespace udp_datagram_processor_impl
