#include "RecipientIndex.h"

#include "CalyteServer.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "UserSessionPool.h"

RecipientIndex::RecipientIndex(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    connect(server->userSessionPool(), &UserSessionPool::userSessionCreated, this,
            &RecipientIndex::onUserSessionCreated);
    connect(server->tcpConnectionPool(), &TcpConnectionPool::userSessionIdSet, this,
            &RecipientIndex::onUserSessionIdSet);
}

RecipientIndex::~RecipientIndex()
{
    qDeleteAll(m_sessionsById);
}

TcpConnection* RecipientIndex::connectionOfSession(const QByteArray& userSessionId) const
{
    const SessionEntry* entry = m_sessionsById.value(userSessionId);
    return entry != nullptr && !entry->connections.isEmpty() ? entry->connections.first() : nullptr;
}

QList<UserSession*> RecipientIndex::sessionsOfUser(qint64 userId) const
{
    QList<UserSession*> result;
    for (const SessionEntry* entry : m_sessionsByUserId.value(userId))
        result.append(entry->session);
    return result;
}

QList<UserSession*> RecipientIndex::sessionsOfUsers(const FlatSet<qint64>& userIds) const
{
    QList<UserSession*> result;
    for (qint64 userId : userIds) {
        const auto sessions = m_sessionsByUserId.constFind(userId);
        if (sessions == m_sessionsByUserId.constEnd())
            continue;
        for (const SessionEntry* entry : sessions.value())
            result.append(entry->session);
    }
    return result;
}

TcpConnectionList RecipientIndex::connectionsOfUser(qint64 userId) const
{
    TcpConnectionList result;
    for (const SessionEntry* entry : m_sessionsByUserId.value(userId)) {
        if (!entry->connections.isEmpty())
            result.append(entry->connections.first());
    }
    return result;
}

TcpConnectionList RecipientIndex::connectionsOfUsers(const FlatSet<qint64>& userIds) const
{
    // A connection binds one session and a session belongs to one user: nothing comes twice.
    TcpConnectionList result;
    for (qint64 userId : userIds) {
        const auto sessions = m_sessionsByUserId.constFind(userId);
        if (sessions == m_sessionsByUserId.constEnd())
            continue;
        for (const SessionEntry* entry : sessions.value()) {
            if (!entry->connections.isEmpty())
                result.append(entry->connections.first());
        }
    }
    return result;
}

void RecipientIndex::onUserSessionCreated(UserSession* session)
{
    auto* entry = new SessionEntry{session, session->userId(), {}};
    m_sessionsById.insert(session->userSessionId(), entry);
    m_sessionsByUserId[entry->userId].prepend(entry);
    // Connected after the pool, so it runs once the pool's listeners have heard of the end and
    // the session has left the pool.
    connect(session, &UserSession::isAboutToBeDestroyed, this, &RecipientIndex::onUserSessionDestroyed);
    // Connections bound to the id before the session came, oldest first so the latest ends first.
    const TcpConnectionList bound = m_server->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId());
    for (auto it = bound.crbegin(); it != bound.crend(); ++it)
        addConnection(entry, *it);
}

void RecipientIndex::onUserSessionDestroyed(UserSession* session)
{
    SessionEntry* entry = m_sessionsById.take(session->userSessionId());
    if (entry == nullptr)
        return;
    const auto sessions = m_sessionsByUserId.find(entry->userId);
    if (sessions != m_sessionsByUserId.end()) {
        sessions.value().removeOne(entry);
        if (sessions.value().isEmpty())
            m_sessionsByUserId.erase(sessions);
    }
    delete entry;
}

void RecipientIndex::onUserSessionIdSet(TcpConnection* connection)
{
    // A connection bound to an id the pool does not hold reaches nobody; the session's creation
    // would pick it up.
    if (SessionEntry* entry = m_sessionsById.value(connection->userSessionId()))
        addConnection(entry, connection);
}

void RecipientIndex::addConnection(SessionEntry* entry, TcpConnection* connection)
{
    if (entry->connections.contains(connection))
        return;
    entry->connections.prepend(connection);
    // After the pool's own listener: the pool's listeners of the end still find the connection.
    connect(connection, &TcpConnection::isAboutToBeDestroyed, this, &RecipientIndex::onConnectionDestroyed,
            Qt::UniqueConnection);
}

void RecipientIndex::onConnectionDestroyed(TcpConnection* connection)
{
    if (SessionEntry* entry = m_sessionsById.value(connection->userSessionId()))
        entry->connections.removeOne(connection);
}
