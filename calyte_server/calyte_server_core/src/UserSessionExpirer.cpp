/*
 * Runs one timer per session that a client access restarts and whose firing deletes the session;
 * where the client type has no time-out there is no timer, and just the access time is kept.
 */
#include "UserSessionExpirer.h"

#include "CalyteServer.h"
#include "GreenTimer.h"
#include "UserSession.h"
#include "UserSessionUtil.h"

#include <QDateTime>
#include <QDebug>

UserSessionExpirer::UserSessionExpirer(UserSession* session)
    : QObject(session)
    , m_session(session)
    , m_lastAccessedByClientUtcMillis(QDateTime::currentMSecsSinceEpoch())
{
    const qint64 timeoutMillis =
        UserSessionUtil::userSessionExpireTimeoutInMillis(session->clientType(), session->server()->config());
    // -1 means no time-out: m_timer stays null, which onUserSessionAccessedByClient checks before
    // restarting it.
    if (timeoutMillis == -1)
        return;
    m_timer = new GreenTimer(this);
    connect(m_timer, &GreenTimer::timeout, this, &UserSessionExpirer::onExpireTimeout);
    m_timer->setInterval(timeoutMillis);
    m_timer->setSingleShot(true);
    m_timer->start();
}

void UserSessionExpirer::onUserSessionAccessedByClient()
{
    m_lastAccessedByClientUtcMillis = QDateTime::currentMSecsSinceEpoch();
    if (m_timer)
        m_timer->start();
}

void UserSessionExpirer::onExpireTimeout()
{
    qDebug().noquote() << QStringLiteral("The %1 client UserSession will be deleted because it has expired by timeout.")
                              .arg(m_session->clientType().name());
    // Deferred because the timer whose signal is being handled belongs to the session and would be
    // destroyed inside its own emission.
    m_session->deleteLater();
}
