/*
 * Mirrors preservable sessions into snapshots and recreates sessions from them after a restart.
 * Signals of the session pool write a single snapshot at once, while a timer rewrites the whole
 * set. Two id sets steer this: one names sessions that may have a stored row, the other those that
 * must not get one again. A session that ends in normal running loses its row, but the pool relays
 * no ends at shutdown, so the rows remain for the next start.
 */
#include "UserSessionPreserver.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "User.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"
#include "UserSessionSnapshotEngine.h"
#include "UserSessionUtil.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

namespace {

// Set in the constructor and searched for by instance(), so both must use the same name.
const char* const kObjectName = "UserSessionPreserver";

}  // namespace

UserSessionPreserver::UserSessionPreserver(CalyteServer* server)
    : QObject(server)
    , m_server(server)
    , m_timer(new GreenTimer(this))
{
    setObjectName(QLatin1String(kObjectName));
    UserSessionPool* pool = m_server->userSessionPool();
    connect(pool, &UserSessionPool::userSessionCreated, this, &UserSessionPreserver::preserveUserSessionIfPreservable);
    connect(pool, &UserSessionPool::userSessionClientDeviceTokenChanged, this,
            &UserSessionPreserver::preserveUserSessionIfPreservable);
    connect(pool, &UserSessionPool::userSessionVoIpDeviceTokenChanged, this,
            &UserSessionPreserver::preserveUserSessionIfPreservable);
    connect(pool, &UserSessionPool::userSessionPushNotificationEncryptionKeyChanged, this,
            &UserSessionPreserver::preserveUserSessionIfPreservable);
    connect(pool, &UserSessionPool::userPushNotificationOptionsChanged, this,
            &UserSessionPreserver::preserveUserSessionIfPreservable);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &UserSessionPreserver::onUserSessionIsAboutToBeDestroyed);

    // A client access emits no signal to this class, so the periodic run is what carries newer
    // access times into the snapshots. After a stop, a stored time can therefore be older than the
    // real last access.
    connect(m_timer, &GreenTimer::timeout, this, &UserSessionPreserver::preserveAllPreservableSessions);
    m_timer->setInterval(m_server->config().intervals().sessionPreservationMillis);
    m_timer->start();

    // After the whole start-up sequence.
    QTimer::singleShot(0, this, &UserSessionPreserver::restoreUserSessionsFromSnapshots);
}

UserSessionPreserver* UserSessionPreserver::instance(CalyteServer* server)
{
    // Finds the preserver by name among the server's direct children, so it relies on the
    // constructor's parent and object name. Null if the server has none.
    return server->findChild<UserSessionPreserver*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

void UserSessionPreserver::forgetUserSessionsOfUser(qint64 userId)
{
    UserSessionSnapshotEngine* snapshotEngine = m_server->engine()->userSessionSnapshotEngine();
    for (const UserSession* session : m_server->userSessionPool()->userSessionsByUserId(userId)) {
        // Marked as forgotten because the session stays in the pool until it ends, and a token
        // change or the periodic run would otherwise write it again. Sessions the user starts
        // later are not affected.
        m_forgottenUserSessionIds.insert(session->userSessionId());
        // With the row deleted here, the session's end has nothing left to delete.
        m_snapshotUserSessionIds.remove(session->userSessionId());
        snapshotEngine->deleteUserSessionSnapshotByUserSessionId(session->userSessionId());
    }
}

bool UserSessionPreserver::isPreservable(const UserSession* session) const
{
    if (m_forgottenUserSessionIds.contains(session->userSessionId()))
        return false;
    // A web session qualifies at once, a mobile one as soon as it has a device token; the signal
    // for the changed token then brings it here. Other clients are not preserved.
    return session->clientType() == ClientType::Web
        || (session->clientType().isMobile() && !session->clientDeviceToken().isEmpty());
}

// Idle state, intercom summary, diagnostic settings and UDP key are left out, so a restored
// session starts without its former ones. For an Android client, both token fields receive the
// client device token, as voIpDeviceToken() returns that.
UserSessionSnapshot UserSessionPreserver::toUserSessionSnapshot(const UserSession* session)
{
    return UserSessionSnapshot(
        session->userSessionId(), session->userId(),
        UserSessionSnapshotProperties(session->clientType(), session->clientDeviceToken(), session->voIpDeviceToken(),
                                      session->pushNotificationEncryptionKey(),
                                      session->isClientSignedByProductionCertificate(),
                                      session->userPushNotificationOptions()),
        session->expirer()->lastAccessedByClientUtcMillis());
}

void UserSessionPreserver::preserveUserSessionIfPreservable(UserSession* session)
{
    if (!isPreservable(session))
        return;
    m_snapshotUserSessionIds.insert(session->userSessionId());
    m_server->engine()->userSessionSnapshotEngine()->setUserSessionSnapshot(toUserSessionSnapshot(session));
}

void UserSessionPreserver::onUserSessionIsAboutToBeDestroyed(UserSession* session)
{
    // The mark has served its purpose once the session ends; without this the set would keep
    // growing.
    m_forgottenUserSessionIds.remove(session->userSessionId());
    // remove() returns true just for an id that was in the set, so a session without a row causes
    // no storage call.
    if (m_snapshotUserSessionIds.remove(session->userSessionId()))
        m_server->engine()->userSessionSnapshotEngine()->deleteUserSessionSnapshotByUserSessionId(
            session->userSessionId());
}

void UserSessionPreserver::preserveAllPreservableSessions()
{
    QList<UserSessionSnapshot> snapshots;
    // The sync replaces every row: afterwards only these sessions have one.
    m_snapshotUserSessionIds.clear();
    for (const UserSession* session : m_server->userSessionPool()->allUserSessions()) {
        if (isPreservable(session)) {
            snapshots.append(toUserSessionSnapshot(session));
            m_snapshotUserSessionIds.insert(session->userSessionId());
        }
    }
    // Also called with an empty list, which clears the rows left by sessions that have ended.
    m_server->engine()->userSessionSnapshotEngine()->syncUserSessionSnapshots(snapshots);
}

// Must run before the first periodic run, which would replace the stored rows with the sessions
// present by then. Snapshots skipped below create no session, so the next periodic run leaves no
// row for them.
void UserSessionPreserver::restoreUserSessionsFromSnapshots()
{
    const QList<UserSessionSnapshot> snapshots =
        m_server->engine()->userSessionSnapshotEngine()->takeAllUserSessionSnapshots();
    const UserEngine* userEngine = m_server->engine()->userEngine();
    int restoredCount = 0;
    for (const UserSessionSnapshot& snapshot : snapshots) {
        if (isUserSessionSnapshotExpired(snapshot))
            continue;
        // A user removed or no longer active meanwhile may have been due to lose the session.
        const User user = userEngine->findUserByUserId(snapshot.userId());
        if (user.isNull() || user.status() != UserStatus::Active)
            continue;
        const UserSessionSnapshotProperties& properties = snapshot.properties();
        // The creation signal reaches preserveUserSessionIfPreservable before this returns, so the
        // session is written to storage again right away. Its expirer starts from the current
        // time, which gives the restored session a full time-out.
        UserSession* session = m_server->userSessionPool()->createUserSession(
            snapshot.userId(), snapshot.userSessionId(), properties.clientType(), properties.clientDeviceToken(),
            properties.voIpDeviceToken(), properties.pushNotificationEncryptionKey(),
            properties.isClientSignedByProductionCertificate());
        // The constructor does not take the options, so the snapshot just written lacks them. This
        // setter signals even without a change, and so causes a second write that includes them.
        session->setUserPushNotificationOptions(properties.userPushNotificationOptions());
        ++restoredCount;
    }
    if (restoredCount > 0)
        qDebug() << restoredCount << "UserSession-s restored from UserSessionSnapshot-s.";
}

bool UserSessionPreserver::isUserSessionSnapshotExpired(const UserSessionSnapshot& snapshot) const
{
    const qint64 timeoutMillis =
        UserSessionUtil::userSessionExpireTimeoutInMillis(snapshot.properties().clientType(), m_server->config());
    // -1 is a mark, not a duration, so it must not reach the sum below. Client types without a
    // time-out are not preserved, so no such snapshot is expected.
    if (timeoutMillis == -1) {
        qCritical() << "Timeout is not defined, consider the UserSessionSnapshot expired";
        return true;
    }
    // The last millisecond still counts as valid: with an access at 1000 and a time-out of 500,
    // the snapshot is good at 1500 and expired at 1501.
    return snapshot.lastAccessedByClientUtcMillis() + timeoutMillis < QDateTime::currentMSecsSinceEpoch();
}
