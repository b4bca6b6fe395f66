#pragma once

#include "PermissionWatcher.h"
#include "UserStatus.h"
#include <QList>

// Changing another user's account status: an active administrator, from one of the allowed current statuses
// and along an allowed transition.
class SetUserStatusPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    SetUserStatusPermissionWatcher(qint64 targetUserId, const QList<UserStatus>& allowedCurrentStatuses,
                                   const UserStatus& newStatus, qint64 requesterUserId, Engine* engine,
                                   QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_targetUserId;
    QList<UserStatus> m_allowedCurrentStatuses;
    UserStatus m_newStatus;
};
