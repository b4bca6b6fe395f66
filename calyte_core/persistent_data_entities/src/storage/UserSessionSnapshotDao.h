#pragma once

#include "UserSessionSnapshot.h"

#include <QByteArray>
#include <QList>

// Saved user sessions, so that logins survive a restart.
class UserSessionSnapshotDao
{
public:
    virtual ~UserSessionSnapshotDao() {}

    // In no defined order.
    virtual QList<UserSessionSnapshot> allUserSessionSnapshots() const = 0;
    virtual void insertUserSessionSnapshot(UserSessionSnapshot const& snapshot) = 0;
    virtual void deleteUserSessionSnapshotByUserSessionId(QByteArray const& userSessionId) = 0;
    virtual void deleteAllUserSessionSnapshots() = 0;
};
