#pragma once

#include "PermissionWatcher.h"

// Sharing one's screen in a room: the effective room right canShareScreen.
class ShareScreenPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    ShareScreenPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
