#pragma once

#include "PresenceStatus.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QtGlobal>

class CalyteServer;
class TcpConnection;
class UserSession;

// The presence status others see for a user, from the status the user chose, the user's
// sessions, their idleness and connections and the user's intercom audio; tells the observers of
// the user each change on the next pass of the event loop. Both tables live in memory only and
// lose no entry. Main thread only.
class PresenceStatusManager : public QObject
{
    Q_OBJECT

public:
    explicit PresenceStatusManager(CalyteServer* server);

    // The last computed status; a user seen for the first time is computed now, not announced.
    PresenceStatus finalPresenceStatusByUserId(qint64 userId);
    void setUserDefinedPresenceStatus(qint64 userId, const PresenceStatus& status);

private slots:
    void onUserSessionIdSet(TcpConnection* connection);
    void scheduleRefresh(UserSession* session);
    void scheduleRefreshByUserId(qint64 userId);
    void refreshFinalPresenceStatus(qint64 userId);

private:
    PresenceStatus calculateFinalPresenceStatus(qint64 userId) const;
    bool isEveryNonWebUserSessionIsIdleOrNoConnections(qint64 userId) const;
    bool isAnyUserSessionInIntercomAudio(qint64 userId) const;

    CalyteServer* const m_server;
    QHash<qint64, PresenceStatus> m_userDefinedPresenceStatuses;
    QHash<qint64, PresenceStatus> m_finalPresenceStatuses;
    // The users whose refresh waits for the next pass: one refresh sees every change made before it.
    QSet<qint64> m_refreshesDue;
};
