#pragma once

#include "PermissionWatcher.h"

// Setting a user's password: an active administrator for anybody; a user for himself when he is forced to
// change it or holds canChangePassword.
class SetUserPasswordPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    SetUserPasswordPermissionWatcher(qint64 targetUserId, qint64 requesterUserId, Engine* engine,
                                     QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_targetUserId;
};
