/*
 * Declares a watcher that keeps no field of its own, since the requester and engine it needs come
 * from the base.
 */
#pragma once

#include "PermissionWatcher.h"

// Administrator-only requests: granted to an active administrator.
class AdminActionPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    AdminActionPermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
};
