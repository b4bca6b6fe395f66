/*
 * Keeps three indexes of the same sessions, by id, by id hash and by user, which are filled and
 * emptied together. A new session is indexed, then wired, then announced, so a listener can
 * already find it and its further changes are relayed. Its end takes the opposite path: listeners
 * first, then its remote-control grants, then the indexes. The pool also watches the connections,
 * to notice when a session loses its last one, and keeps the remote-control keepers by the users
 * they grant.
 */
#include "UserSessionPool.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "RemoteControlAccessKeeper.h"
#include "TcpConnectionPool.h"
#include "UserEngine.h"
#include "UserSession.h"

#include <QSet>

UserSessionPool::UserSessionPool(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    // The connection pool must exist before this pool, and still when it is destroyed, as the
    // destructor disconnects from it.
    connect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionIsAboutToBeDestroyed, this,
            &UserSessionPool::onConnectionIsAboutToBeDestroyed);
}

// Deletes the sessions here instead of leaving them to the QObject base, which would delete them
// as children only after the indexes and the other members are gone. The connections are cut first
// because a dying session deletes its own connections, whose signals would otherwise come back
// into this pool.
UserSessionPool::~UserSessionPool()
{
    // Ends at shutdown are not relayed, so the stored snapshots stay as they are.
    disconnect(m_server->tcpConnectionPool(), nullptr, this, nullptr);
    const QList<UserSession*> sessions = m_sessionsById.values();
    for (UserSession* session : sessions)
        disconnect(session, nullptr, this, nullptr);
    // Emptied before the deletion, so that a lookup made while the sessions go finds none that is
    // already destroyed. The local list keeps the pointers for qDeleteAll.
    m_sessionsById.clear();
    m_sessionsByIdHash.clear();
    m_sessionsByUserId.clear();
    qDeleteAll(sessions);
}

UserSession* UserSessionPool::createUserSession(qint64 userId, const QByteArray& userSessionId,
                                                const ClientType& clientType, const QString& clientDeviceToken,
                                                const QString& voIpDeviceToken,
                                                const QByteArray& pushNotificationEncryptionKey,
                                                bool isClientSignedByProductionCertificate)
{
    auto* session = new UserSession(userId, userSessionId, clientType, clientDeviceToken, voIpDeviceToken,
                                    pushNotificationEncryptionKey, isClientSignedByProductionCertificate, m_server,
                                    this);
    addUserSession(session);
    return session;
}

void UserSessionPool::addUserSession(UserSession* session)
{
    // The id must not be in use yet: the two hashes would replace their entry for it, while the
    // multi-hash would keep both sessions.
    m_sessionsById.insert(session->userSessionId(), session);
    m_sessionsByIdHash.insert(session->userSessionIdHash(), session);
    m_sessionsByUserId.insert(session->userId(), session);

    // Wired before the announcement, so that a change made by a userSessionCreated listener is
    // relayed as well. The first UDP key is generated on a later pass of the event loop and so is
    // relayed too.
    connect(session, &UserSession::isAboutToBeDestroyed, this, &UserSessionPool::onUserSessionIsAboutToBeDestroyed);
    connect(session, &UserSession::idleStateChanged, this, &UserSessionPool::onUserSessionIdleStateChanged);
    connect(session, &UserSession::userIntercomSummaryChanged, this,
            &UserSessionPool::onUserSessionUserIntercomSummaryChanged);
    connect(session, &UserSession::userSessionDiagnosticSettingsChanged, this,
            &UserSessionPool::userSessionDiagnosticSettingsChanged);
    connect(session, &UserSession::udpCryptKeyChanged, this, &UserSessionPool::userSessionUdpCryptKeyChanged);
    connect(session, &UserSession::clientDeviceTokenChanged, this,
            &UserSessionPool::userSessionClientDeviceTokenChanged);
    connect(session, &UserSession::voIpDeviceTokenChanged, this, &UserSessionPool::userSessionVoIpDeviceTokenChanged);
    connect(session, &UserSession::pushNotificationEncryptionKeyChanged, this,
            &UserSessionPool::userSessionPushNotificationEncryptionKeyChanged);
    connect(session, &UserSession::userPushNotificationOptionsChanged, this,
            &UserSessionPool::userPushNotificationOptionsChanged);

    emit userSessionCreated(session);

    // Looked up after the listeners have run, so a grant made by one of them already counts for
    // this session.
    const auto grantors = m_remoteControlGrantorsByUserId.constFind(session->userId());
    if (grantors != m_remoteControlGrantorsByUserId.constEnd()) {
        // Each only queues its repetition, so the index does not change meanwhile.
        for (const auto& entry : grantors.value())
            entry.second->onUserSessionCreated(session);
    }
}

// The inner map is ordered by the keepers' sequence numbers, which gives their order of making. If
// keepers 4 and 7 grant a user, a new session of that user is reported to 4, then to 7. Granting
// twice or withdrawing a grant that is not there changes nothing. The map holds plain pointers, so
// a keeper must withdraw its grants before it is deleted.
void UserSessionPool::setRemoteControlGrant(RemoteControlAccessKeeper* keeper, qint64 userId, bool granted)
{
    if (granted) {
        m_remoteControlGrantorsByUserId[userId].emplace(keeper->sequence(), keeper);
        return;
    }
    const auto grantors = m_remoteControlGrantorsByUserId.find(userId);
    if (grantors == m_remoteControlGrantorsByUserId.end())
        return;
    grantors.value().erase(keeper->sequence());
    // Drops the user's entry with its last grantor, so the index does not grow with users nobody
    // grants any more.
    if (grantors.value().empty())
        m_remoteControlGrantorsByUserId.erase(grantors);
}

QList<UserSession*> UserSessionPool::allUserSessions() const
{
    return m_sessionsById.values();
}

QList<UserSession*> UserSessionPool::userSessionsByUserId(qint64 userId) const
{
    // QMultiHash yields the values of one key most recently inserted first. Sized once: a list
    // grown step by step costs a reallocation per doubling on every session event of the user.
    QList<UserSession*> result;
    result.reserve(m_sessionsByUserId.count(userId));
    forEachUserSessionOfUser(userId, [&result](UserSession* session) { result.append(session); });
    return result;
}

QList<UserSession*> UserSessionPool::userSessionsByUserIds(const FlatSet<qint64>& userIds) const
{
    QList<UserSession*> result;
    // Needs no check for duplicates, since a session belongs to exactly one user.
    for (qint64 userId : userIds)
        result += userSessionsByUserId(userId);
    return result;
}

QList<UserSession*> UserSessionPool::userSessionsByRoomIds(const FlatSet<qint64>& roomIds) const
{
    const UserEngine* userEngine = m_server->engine()->userEngine();
    QList<UserSession*> result;
    // Members may share several rooms. With rooms 3 and 5 and a user in both, the user's sessions
    // are added for room 3 and skipped for room 5. The set spares a search through the result for
    // each session.
    QSet<const UserSession*> listed;
    for (qint64 roomId : roomIds) {
        for (qint64 userId : userEngine->userIdsByRoomId(roomId)) {
            for (UserSession* session : userSessionsByUserId(userId)) {
                if (!listed.contains(session)) {
                    listed.insert(session);
                    result.append(session);
                }
            }
        }
    }
    return result;
}

QList<UserSession*> UserSessionPool::userSessionsByClientType(const ClientType& clientType) const
{
    QList<UserSession*> result;
    // There is no index by client type, so this walks through all sessions, in the undefined order
    // of the hash.
    for (UserSession* session : m_sessionsById) {
        if (session->clientType() == clientType)
            result.append(session);
    }
    return result;
}

UserSession* UserSessionPool::findUserSessionByUserSessionId(const QByteArray& userSessionId) const
{
    // Null for an unknown id, as value() then returns a default pointer; the lookup by hash does
    // the same.
    return m_sessionsById.value(userSessionId);
}

UserSession* UserSessionPool::findUserSessionByUserSessionIdHash(const QByteArray& userSessionIdHash) const
{
    return m_sessionsByIdHash.value(userSessionIdHash);
}

void UserSessionPool::onUserSessionIsAboutToBeDestroyed(UserSession* session)
{
    emit userSessionIsAboutToBeDestroyed(session);
    // After the pool-wide listeners, as a listener made with the session would hear it.
    session->remoteControlAccessKeeper()->disableRemoteControlForAllUsers();
    // Last, because the listeners and the keeper above may still look the session up.
    m_sessionsById.remove(session->userSessionId());
    m_sessionsByIdHash.remove(session->userSessionIdHash());
    // Removes this one pair; by the key alone, the user's other sessions would be lost from the
    // index too.
    m_sessionsByUserId.remove(session->userId(), session);
}

void UserSessionPool::onUserSessionIdleStateChanged()
{
    // The signal has no argument, so the session is taken from sender(). The cast holds because
    // the pool connects this slot to sessions alone; the slot must not be called directly.
    emit userSessionIdleStateChanged(static_cast<UserSession*>(sender()));
}

void UserSessionPool::onUserSessionUserIntercomSummaryChanged()
{
    emit userSessionUserIntercomSummaryChanged(static_cast<UserSession*>(sender()));
}

void UserSessionPool::onConnectionIsAboutToBeDestroyed(TcpConnection* connection)
{
    const QByteArray& userSessionId = connection->userSessionId();
    // Without an id the connection is not bound to a session, so none can lose it.
    if (userSessionId.isEmpty())
        return;
    // The connection going away is still counted, so 1 means that it is the last; at 2 another one
    // stays bound.
    if (m_server->tcpConnectionPool()->connectionCountByUserSessionId(userSessionId) != 1)
        return;
    UserSession* session = m_sessionsById.value(userSessionId);
    // The session may already have left the index, as after its own end; then there is nobody to
    // notify.
    if (session == nullptr)
        return;
    emit lastConnectionForUserSessionIsAboutToBeDestroyed(session);
    session->onLastTcpConnectionForThisSessionIsAboutToBeDestroyed();
}
