#pragma once

#include "PermissionWatcher.h"

// Leaving a public room: a moderator of the room, an active administrator, or anybody when the room's
// canUserSelfRemoveFromThisRoom flag is set.
class CanUserSelfRemoveFromRoomPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CanUserSelfRemoveFromRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                               QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
