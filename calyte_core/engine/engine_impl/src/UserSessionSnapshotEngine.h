/*
 * Abstract contract for keeping session snapshots: whole lists go in and out in one call, while a
 * single snapshot is set by value or deleted by its session id. It declares no signal.
 */
#pragma once

#include "UserSessionSnapshot.h"

#include <QByteArray>
#include <QList>
#include <QObject>

// Saved user sessions, so that logins survive a restart; never announced.
class UserSessionSnapshotEngine : public QObject
{
    Q_OBJECT

public:
    explicit UserSessionSnapshotEngine(QObject* parent)
        : QObject(parent)
    {
    }

    virtual QList<UserSessionSnapshot> takeAllUserSessionSnapshots() = 0;
    virtual void syncUserSessionSnapshots(const QList<UserSessionSnapshot>& snapshots) = 0;
    virtual void setUserSessionSnapshot(const UserSessionSnapshot& snapshot) = 0;
    virtual void deleteUserSessionSnapshotByUserSessionId(const QByteArray& userSessionId) = 0;
};
