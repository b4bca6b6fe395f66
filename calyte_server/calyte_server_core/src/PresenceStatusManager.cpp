/*
 * Works out the presence status shown for each user and announces changes to the user's observers.
 * Signals from the session and connection pools, and a newly chosen status, mark the user as due;
 * a zero timer then recalculates once and compares the result with the last stored status. Only a
 * difference is stored and sent. Questions from outside are answered from the same stored table.
 */
#include "PresenceStatusManager.h"

#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "PresenceStatusChangedEvent.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QDebug>
#include <QTimer>

PresenceStatusManager::PresenceStatusManager(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    const UserSessionPool* pool = m_server->userSessionPool();
    connect(pool, &UserSessionPool::userSessionCreated, this, &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this, &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed, this,
            &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::userSessionIdleStateChanged, this, &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::userSessionUserIntercomSummaryChanged, this,
            &PresenceStatusManager::scheduleRefresh);
    // This signal brings a connection instead of a session, so it needs a slot of its own that
    // finds the user through the session id.
    connect(m_server->tcpConnectionPool(), &TcpConnectionPool::userSessionIdSet, this,
            &PresenceStatusManager::onUserSessionIdSet);
}

// While a refresh is due, this still returns the stored status, which may lag behind by one pass
// of the event loop. A status computed here is stored as well and becomes the one the next refresh
// compares with.
PresenceStatus PresenceStatusManager::finalPresenceStatusByUserId(qint64 userId)
{
    const auto found = m_finalPresenceStatuses.constFind(userId);
    if (found != m_finalPresenceStatuses.constEnd())
        return found.value();
    const PresenceStatus status = calculateFinalPresenceStatus(userId);
    m_finalPresenceStatuses.insert(userId, status);
    return status;
}

void PresenceStatusManager::setUserDefinedPresenceStatus(qint64 userId, const PresenceStatus& status)
{
    // Kept whether or not the user has a session; without one the final status stays Offline, and
    // the choice shows as soon as a session exists.
    m_userDefinedPresenceStatuses.insert(userId, status);
    scheduleRefreshByUserId(userId);
}

void PresenceStatusManager::onUserSessionIdSet(TcpConnection* connection)
{
    const UserSession* session = m_server->userSessionPool()->findUserSessionByUserSessionId(connection->userSessionId());
    if (session == nullptr) {
        // The log gets the id's length, not the id itself.
        qCritical() << "UserSession not found by userSessionId" << connection->userSessionId().size();
        return;
    }
    scheduleRefreshByUserId(session->userId());
}

void PresenceStatusManager::scheduleRefresh(UserSession* session)
{
    scheduleRefreshByUserId(session->userId());
}

void PresenceStatusManager::scheduleRefreshByUserId(qint64 userId)
{
    // On the next pass the triggering change is complete: an ending session is out of the pool,
    // an ending connection is gone. A refresh already due sees this change as well.
    if (m_refreshesDue.contains(userId))
        return;
    // Three signals for user 7 in one pass set one timer and cause one calculation. The timer
    // keeps the user id and not the session, which may be destroyed before it fires.
    m_refreshesDue.insert(userId);
    QTimer::singleShot(0, this, [this, userId] {
        // Removed before the refresh, so that a change arising while it runs can schedule another
        // one instead of being taken as covered.
        m_refreshesDue.remove(userId);
        refreshFinalPresenceStatus(userId);
    });
}

void PresenceStatusManager::refreshFinalPresenceStatus(qint64 userId)
{
    const PresenceStatus status = calculateFinalPresenceStatus(userId);
    // A user without a stored status counts as Offline, so a first refresh that yields Offline
    // neither stores nor sends anything.
    if (status == m_finalPresenceStatuses.value(userId, PresenceStatus::Offline))
        return;
    // Stored before sending, so that whoever asks during the sending gets the status being
    // announced.
    m_finalPresenceStatuses.insert(userId, status);
    ConnectionSelector(m_server)
        .connectionsOfObservingUsers(userId)
        .sendToAll(client_server_protocol::PresenceStatusChangedEvent({{userId, status}}));
}

// The order of the checks is the precedence: no session beats a chosen status, a choice other than
// Available beats what is detected, and Away beats BusyMeeting. A user who chose Available, whose
// only session is an idle non-Web one with intercom audio, is therefore Away.
PresenceStatus PresenceStatusManager::calculateFinalPresenceStatus(qint64 userId) const
{
    if (m_server->userSessionPool()->userSessionCountOfUser(userId) == 0)
        return PresenceStatus::Offline;
    const PresenceStatus chosen = m_userDefinedPresenceStatuses.value(userId, PresenceStatus::Available);
    if (chosen != PresenceStatus::Available)
        return chosen;
    if (isEveryNonWebUserSessionIsIdleOrNoConnections(userId))
        return PresenceStatus::Away;
    if (isAnyUserSessionInIntercomAudio(userId))
        return PresenceStatus::BusyMeeting;
    return PresenceStatus::Available;
}

// Receiving audio from a room or streaming to one is enough, in a single session. The walk cannot
// be stopped early, but once the answer is true the summaries are no longer examined.
bool PresenceStatusManager::isAnyUserSessionInIntercomAudio(qint64 userId) const
{
    // The user's merged summary has audio rooms when one of its sessions has: asked in place.
    bool any = false;
    m_server->userSessionPool()->forEachUserSessionOfUser(userId, [&any](const UserSession* session) {
        const UserIntercomSummary& summary = session->userIntercomSummary();
        any = any || !summary.roomIdsToReceiveAudioFrom().isEmpty() || !summary.roomIdsToStreamAudioTo().isEmpty();
    });
    return any;
}

// A single Web session makes the answer false, idle or not, so such a user is never Away by
// detection. Otherwise each session must be idle or have no connection: one idle desktop and one
// without a connection give true.
bool PresenceStatusManager::isEveryNonWebUserSessionIsIdleOrNoConnections(qint64 userId) const
{
    const UserSessionPool* pool = m_server->userSessionPool();
    // An empty walk would leave the answer true; the caller has already returned Offline for a
    // user without sessions.
    if (pool->userSessionCountOfUser(userId) == 0) {
        qCritical() << "Must never enter here";
        return false;
    }
    // Walked in place: this runs on every session and connection event of the user.
    bool every = true;
    pool->forEachUserSessionOfUser(userId, [&](const UserSession* session) {
        if (!every || session->clientType() == ClientType::Web) {
            every = false;
            return;
        }
        if (session->idleState())
            return;
        // Reached only for a session that is not idle; one live connection then settles the
        // answer.
        if (m_server->tcpConnectionPool()->connectionCountByUserSessionId(session->userSessionId()) != 0)
            every = false;
    });
    return every;
}
