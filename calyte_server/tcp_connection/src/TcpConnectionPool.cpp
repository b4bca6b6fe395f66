/*
 * Makes connections in two ways, from sockets on the main thread and from workers prepared in the
 * sockets' own threads; both end in adopt(), which indexes the connection, subscribes to its
 * signals and announces it. A hand-over reaches the pool through Link, whose mutex keeps the pool
 * in place while the event is posted. A connection whose peer has left is queued and deleted in
 * batches, and the signal from its destructor takes it out of the indexes.
 */
#include "TcpConnectionPool.h"

#include "TcpConnection.h"
#include "TcpSocketWorker.h"
#include "TcpSocketWorkerThreadPool.h"
#include "TrafficAccount.h"

#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpSocket>
#include <utility>

using tcp_connection_impl::TcpSocketWorker;
using tcp_connection_impl::TcpSocketWorkerThreadPool;
using tcp_connection_impl::TrafficAccount;

// Lives as long as the pool or one of its hand-over functions holds it, so that a late hand-over
// can still see whether the pool exists.
struct TcpConnectionPool::Link
{
    QMutex mutex;
    // Null once the pool is gone.
    TcpConnectionPool* pool = nullptr;
};

namespace tcp_connection_impl {

// Deletes a worker on its way to the main thread when the pool went first.
class HeldSocketWorker
{
public:
    explicit HeldSocketWorker(TcpSocketWorker* worker)
        : m_worker(worker)
    {
    }
    // The last reference may go in another thread than the worker's, so the deletion is posted to
    // the worker's own event loop.
    ~HeldSocketWorker()
    {
        if (m_worker != nullptr)
            m_worker->deleteLater();
    }
    HeldSocketWorker(const HeldSocketWorker&) = delete;
    HeldSocketWorker& operator=(const HeldSocketWorker&) = delete;

    TcpSocketWorker* take() { return std::exchange(m_worker, nullptr); }

private:
    TcpSocketWorker* m_worker;
};

}  // namespace tcp_connection_impl

TcpConnectionPool::TcpConnectionPool(QObject* parent, int readTimeoutMillis)
    : QObject(parent)
    , m_readTimeoutMillis(readTimeoutMillis)
    , m_link(std::make_shared<Link>())
{
    m_link->pool = this;
}

TcpConnectionPool::~TcpConnectionPool()
{
    QMutexLocker lock(&m_link->mutex);
    m_link->pool = nullptr;
}

void TcpConnectionPool::createConnection(QTcpSocket* socket)
{
    adopt(new TcpConnection(socket, this, m_readTimeoutMillis));
}

std::function<QObject*()> TcpConnectionPool::socketThreadPicker()
{
    // Started with the listener, not by its first socket: the threads are part of the server.
    TcpSocketWorkerThreadPool::global();
    return [] { return TcpSocketWorkerThreadPool::global()->nextThreadContext(); };
}

std::function<void(QTcpSocket*)> TcpConnectionPool::socketThreadHandover() const
{
    // Captures the link and the timeout, not the pool, which may be gone when a socket arrives.
    return [link = m_link, readTimeoutMillis = m_readTimeoutMillis](QTcpSocket* socket) {
        const QHostAddress peerAddress = socket->peerAddress();
        const auto held = std::make_shared<tcp_connection_impl::HeldSocketWorker>(
            new TcpSocketWorker(socket, std::make_shared<TrafficAccount>(), readTimeoutMillis));
        // Posted under the lock: the pool cannot go in between, and when it goes before the
        // event runs, the event's deletion deletes the worker with its socket.
        QMutexLocker lock(&link->mutex);
        TcpConnectionPool* pool = link->pool;
        // On this return the lock is released first, then held goes and posts the worker's
        // deletion.
        if (pool == nullptr)
            return;
        QMetaObject::invokeMethod(
            pool,
            [pool, held, peerAddress] { pool->adopt(new TcpConnection(held->take(), peerAddress, pool)); },
            Qt::QueuedConnection);
    };
}

void TcpConnectionPool::adopt(TcpConnection* connection)
{
    // Indexed before connectionCreated, so that its listeners can already find the connection. The
    // worker has been started, but its signals arrive here as queued events, so none is missed
    // before the connects below.
    m_connectionsByConnectionId.insert(connection->connectionId(), connection);
    connect(connection, &TcpConnection::networkMessage, this, &TcpConnectionPool::networkMessage);
    connect(connection, &TcpConnection::disconnectedFromHost, this, &TcpConnectionPool::onConnectionDisconnected);
    connect(connection, &TcpConnection::userSessionIdSet, this, &TcpConnectionPool::onUserSessionIdSet);
    connect(connection, &TcpConnection::isAboutToBeDestroyed, this, &TcpConnectionPool::onConnectionIsAboutToBeDestroyed);
    emit connectionCreated(connection);
}

void TcpConnectionPool::onConnectionDisconnected(TcpConnection* connection)
{
    if (m_disconnectedNumbers.contains(connection))
        return;
    const quint64 number = m_nextDisconnectedNumber++;
    m_disconnectedNumbers.insert(connection, number);
    m_disconnected.emplace_back(connection, number);
    // Only the first waiting entry posts a pass: while entries wait, one is already queued, and it
    // posts its own successor.
    if (m_disconnected.size() - m_disconnectedHead == 1)
        QMetaObject::invokeMethod(this, &TcpConnectionPool::endDisconnectedConnections, Qt::QueuedConnection);
}

void TcpConnectionPool::endDisconnectedConnections()
{
    // Each deletion runs on the next pass, and this again after them.
    int ended = 0;
    // 150 live entries take three passes: 64, 64 and 22.
    while (m_disconnectedHead < m_disconnected.size() && ended < EndsPerPass) {
        const auto [connection, number] = m_disconnected[m_disconnectedHead++];
        const auto found = m_disconnectedNumbers.constFind(connection);
        // An address can be reused: when the connection reported as 5 is destroyed and a new one
        // at its address is reported as 9, the entry with 5 no longer matches and is skipped,
        // without counting as an end.
        if (found == m_disconnectedNumbers.constEnd() || found.value() != number)
            continue;
        m_disconnectedNumbers.erase(found);
        connection->deleteLater();
        ++ended;
    }
    if (m_disconnectedHead < m_disconnected.size()) {
        // Reports coming as fast as the ends for long must not keep the ended entries.
        if (m_disconnectedHead > m_disconnected.size() / 2) {
            // With 200 entries and 128 of them passed, 128 > 100, so the 72 left move to the
            // front. Fewer entries move than are dropped, which bounds the cost per entry.
            m_disconnected.erase(m_disconnected.begin(), m_disconnected.begin() + qsizetype(m_disconnectedHead));
            m_disconnectedHead = 0;
        }
        QMetaObject::invokeMethod(this, &TcpConnectionPool::endDisconnectedConnections, Qt::QueuedConnection);
        return;
    }
    m_disconnected.clear();
    m_disconnectedHead = 0;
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
    // Inserted before the signal, so that its listeners find and count this connection too.
    m_connectionsByUserSessionId.insert(connection->userSessionId(), connection);
    emit userSessionIdSet(connection);
}

void TcpConnectionPool::onConnectionIsAboutToBeDestroyed(TcpConnection* connection)
{
    emit connectionIsAboutToBeDestroyed(connection);
    // Without this, a waiting entry would lead to deleteLater() on a destroyed connection.
    m_disconnectedNumbers.remove(connection);
    m_connectionsByConnectionId.remove(connection->connectionId());
    // Unbound connections are not in this index; the removal names key and value, so the session's
    // other connections stay.
    if (!connection->userSessionId().isEmpty())
        m_connectionsByUserSessionId.remove(connection->userSessionId(), connection);
    emit connectionDestroyed();
}
