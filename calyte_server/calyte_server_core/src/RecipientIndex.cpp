/*
 * Keeps the path from user to sessions to connections ready for fan-outs. Signals from the pools,
 * the sessions and the connections update the entries, and updateConnections() then rebuilds the
 * user's ready list and raises the generation. Lookups only read these entries, while
 * recipientsOfRoom() also caches its result under the generation it was built at. The index owns
 * its entries but not the sessions and connections they point to.
 */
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
    // Sessions already in the pool are not read in here, so only those created from now on are
    // indexed.
    connect(server->userSessionPool(), &UserSessionPool::userSessionCreated, this,
            &RecipientIndex::onUserSessionCreated);
    connect(server->tcpConnectionPool(), &TcpConnectionPool::userSessionIdSet, this,
            &RecipientIndex::onUserSessionIdSet);
    // The entries hold no token, it is read from the session when a room is built; making the
    // cached rooms outdated is therefore enough.
    connect(server->userSessionPool(), &UserSessionPool::userSessionClientDeviceTokenChanged, this,
            [this] { ++m_generation; });
}

RecipientIndex::~RecipientIndex()
{
    qDeleteAll(m_sessionsById);
    qDeleteAll(m_usersById);
}

TcpConnection* RecipientIndex::connectionOfSession(const QByteArray& userSessionId) const
{
    const SessionEntry* entry = m_sessionsById.value(userSessionId);
    return entry != nullptr && !entry->connections.isEmpty() ? entry->connections.first() : nullptr;
}

QList<UserSession*> RecipientIndex::sessionsOfUser(qint64 userId) const
{
    return sessionsOfUsers(FlatSet<qint64>{userId});
}

QList<UserSession*> RecipientIndex::sessionsOfUsers(const FlatSet<qint64>& userIds) const
{
    QList<UserSession*> result;
    // Room for one session per user, just a first guess; the list grows when users have more.
    result.reserve(userIds.size());
    for (qint64 userId : userIds) {
        if (const UserEntry* user = m_usersById.value(userId)) {
            for (const SessionEntry* entry : user->sessions)
                result.append(entry->session);
        }
    }
    return result;
}

TcpConnectionList RecipientIndex::connectionsOfUser(qint64 userId) const
{
    const UserEntry* user = m_usersById.value(userId);
    return user != nullptr ? user->connections : TcpConnectionList();
}

TcpConnectionList RecipientIndex::connectionsOfUsers(const FlatSet<qint64>& userIds) const
{
    // A connection binds one session and a session belongs to one user: nothing comes twice.
    TcpConnectionList result;
    result.reserve(userIds.size());
    for (qint64 userId : userIds) {
        if (const UserEntry* user = m_usersById.value(userId))
            result.append(user->connections);
    }
    return result;
}

RecipientIndex::RoomRecipients RecipientIndex::recipientsOfRoom(qint64 roomId, const FlatSet<qint64>& memberIds)
{
    // Membership changes send no signal to this index, so the member set itself is compared.
    // Sessions, bindings and tokens are covered by the generation: a room cached at 12 is rebuilt
    // once a token change has made it 13.
    const auto cached = m_cachedRooms.constFind(roomId);
    if (cached != m_cachedRooms.constEnd() && cached->generation == m_generation && cached->memberIds == memberIds)
        return cached->recipients;
    RoomRecipients recipients;
    recipients.connections.reserve(memberIds.size());
    for (qint64 userId : memberIds) {
        // A member without a session has no entry and adds nothing.
        const UserEntry* user = m_usersById.value(userId);
        if (user == nullptr)
            continue;
        recipients.connections.append(user->connections);
        for (const SessionEntry* entry : user->sessions) {
            if (!entry->session->clientDeviceToken().isEmpty())
                recipients.sessionsWithDeviceToken.append(entry->session);
        }
    }
    // A new room that finds the cache full empties it entirely, while a room already in it is just
    // replaced. Outdated entries may stay until then, with pointers to ended sessions; the
    // generation check keeps them from being returned.
    if (m_cachedRooms.size() >= MaxCachedRooms && !m_cachedRooms.contains(roomId))
        m_cachedRooms.clear();
    m_cachedRooms.insert(roomId, CachedRoom{memberIds, m_generation, recipients});
    return recipients;
}

void RecipientIndex::onUserSessionCreated(UserSession* session)
{
    // A user's entry lives from the first session to the last, so an entry in the table has at
    // least one session.
    UserEntry* user = m_usersById.value(session->userId());
    if (user == nullptr) {
        user = new UserEntry{session->userId(), {}, {}};
        m_usersById.insert(user->userId, user);
    }
    auto* entry = new SessionEntry{session, user, {}};
    m_sessionsById.insert(session->userSessionId(), entry);
    user->sessions.prepend(entry);
    // Connected after the pool, so it runs once the pool's listeners have heard of the end and
    // the session has left the pool.
    connect(session, &UserSession::isAboutToBeDestroyed, this, &RecipientIndex::onUserSessionDestroyed);
    // Connections bound to the id before the session came, oldest first so the latest ends first.
    const TcpConnectionList bound = m_server->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId());
    // Each connection is put in front, so the pool's list is walked backwards to keep its order:
    // C, B, A is added as A, B, C and ends up as C, B, A.
    for (auto it = bound.crbegin(); it != bound.crend(); ++it)
        addConnection(entry, *it);
    // Needed even when no connection was bound, because the new session may have a device token
    // and cached rooms must then be rebuilt.
    updateConnections(user);
}

void RecipientIndex::onUserSessionDestroyed(UserSession* session)
{
    SessionEntry* entry = m_sessionsById.take(session->userSessionId());
    if (entry == nullptr)
        return;
    // Read before the entry is deleted, as the user is still needed afterwards.
    UserEntry* user = entry->user;
    user->sessions.removeOne(entry);
    delete entry;
    // Raised here because the path that deletes the user returns before updateConnections(). On
    // the other path it rises twice, which does no harm, as generations are only compared for
    // equality.
    ++m_generation;
    if (user->sessions.isEmpty()) {
        m_usersById.remove(user->userId);
        delete user;
        return;
    }
    updateConnections(user);
}

void RecipientIndex::onUserSessionIdSet(TcpConnection* connection)
{
    // A connection bound to an id the pool does not hold reaches nobody; the session's creation
    // would pick it up.
    if (SessionEntry* entry = m_sessionsById.value(connection->userSessionId())) {
        addConnection(entry, connection);
        updateConnections(entry->user);
    }
}

// Leaves the user's ready list as it is; callers must call updateConnections() afterwards. The
// check for a known connection keeps it from being listed twice.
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
    // Found through the session id the connection still carries. If the entry does not list it,
    // nothing changed and cached rooms stay valid.
    if (SessionEntry* entry = m_sessionsById.value(connection->userSessionId())) {
        if (entry->connections.removeOne(connection))
            updateConnections(entry->user);
    }
}

// Rebuilt whole, so it follows the order of the sessions: with connections 5 and 3 on the newest
// session, none on the next and 4 on the oldest, the list is 5, 4.
void RecipientIndex::updateConnections(UserEntry* user)
{
    ++m_generation;
    user->connections.clear();
    for (const SessionEntry* entry : user->sessions) {
        if (!entry->connections.isEmpty())
            user->connections.append(entry->connections.first());
    }
}
