#pragma once

#include "PermissionWatcher.h"

// Watching a room's intercom cameras: the effective room right canIntercomWatchVideo.
class IntercomWatchVideoPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    IntercomWatchVideoPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                        QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
