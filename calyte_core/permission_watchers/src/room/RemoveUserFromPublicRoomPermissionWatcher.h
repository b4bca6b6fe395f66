#pragma once

#include "PermissionWatcher.h"

// Removing a member from a public room: its moderator or administrator member, or the member himself where the
// room lets him leave; never the room's last moderator.
class RemoveUserFromPublicRoomPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    RemoveUserFromPublicRoomPermissionWatcher(qint64 targetUserId, qint64 roomId, qint64 requesterUserId,
                                              Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_targetUserId;
    qint64 m_roomId;
};
