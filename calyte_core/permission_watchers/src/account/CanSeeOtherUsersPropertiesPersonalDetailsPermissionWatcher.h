#pragma once

#include "PermissionWatcher.h"

// Seeing the personal details in other users' profiles: the effective right
// canSeeOtherUsersPropertiesPersonalDetails.
class CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(qint64 requesterUserId, Engine* engine,
                                                               QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
};
