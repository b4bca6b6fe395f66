#pragma once

#include "PermissionWatcher.h"

// Giving the administrator role to another user or taking it from him: an active administrator, never for
// himself.
class SetUserAdminRolePermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    SetUserAdminRolePermissionWatcher(qint64 targetUserId, qint64 requesterUserId, bool isAdmin, Engine* engine,
                                      QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_targetUserId;
    bool m_isAdmin;
};
