#pragma once

#include "PermissionWatcher.h"

// Adding oneself to a public room: an active administrator, or anybody when the room's
// canUserSelfAddToThisRoom flag is set.
class CanUserSelfAddToRoomPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CanUserSelfAddToRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                          QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
