#pragma once

#include "PermissionWatcher.h"

// Nudging members of a room: the effective room right canSendNudge.
class CanSendNudgePermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CanSendNudgePermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
