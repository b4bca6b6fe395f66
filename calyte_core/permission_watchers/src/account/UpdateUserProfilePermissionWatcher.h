#pragma once

#include "PermissionWatcher.h"

// Changing a user's profile fields or picture: the user himself while Active, or an active administrator;
// nobody while the user's deletion is in progress.
class UpdateUserProfilePermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    UpdateUserProfilePermissionWatcher(qint64 targetUserId, qint64 requesterUserId, Engine* engine,
                                       QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_targetUserId;
};
