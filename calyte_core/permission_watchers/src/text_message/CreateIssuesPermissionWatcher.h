#pragma once

#include "PermissionWatcher.h"

// Creating an issue in a room: the effective room right canCreateIssues.
class CreateIssuesPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CreateIssuesPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
