#pragma once

#include "PermissionWatcher.h"

// Searching users: whoever may create a public or a private room.
class SearchUserPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    SearchUserPermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
};
