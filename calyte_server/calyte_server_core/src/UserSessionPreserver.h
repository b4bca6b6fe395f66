#pragma once

#include "UserSessionSnapshot.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QtGlobal>

class CalyteServer;
class GreenTimer;
class UserSession;

// Keeps web sessions and mobile sessions with a device token across restarts: mirrors them
// into the session snapshots when they are created or change their push data and all of them
// periodically, and recreates them from the snapshots once at start.
class UserSessionPreserver : public QObject
{
    Q_OBJECT

public:
    explicit UserSessionPreserver(CalyteServer* server);

    // The server's preserver.
    static UserSessionPreserver* instance(CalyteServer* server);

    // For sessions ordered to end shortly: deletes the user's snapshots now and writes none of
    // those sessions again, so that a stop before they end cannot bring them back.
    void forgetUserSessionsOfUser(qint64 userId);

    bool isUserSessionSnapshotExpired(const UserSessionSnapshot& snapshot) const;
    static UserSessionSnapshot toUserSessionSnapshot(const UserSession* session);

public slots:
    void preserveUserSessionIfPreservable(UserSession* session);
    void onUserSessionIsAboutToBeDestroyed(UserSession* session);
    void preserveAllPreservableSessions();
    void restoreUserSessionsFromSnapshots();

private:
    bool isPreservable(const UserSession* session) const;

    CalyteServer* const m_server;
    GreenTimer* m_timer;
    QSet<QByteArray> m_forgottenUserSessionIds;
    // The sessions that may have a snapshot: only their end has one to delete, so that the end of
    // a session never preserved costs no storage operation.
    QSet<QByteArray> m_snapshotUserSessionIds;
};
