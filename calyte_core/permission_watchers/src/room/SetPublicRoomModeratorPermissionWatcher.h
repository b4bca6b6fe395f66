#pragma once

#include "PermissionWatcher.h"

// Giving or taking the moderator role of a public room: an Active member who is an administrator or a
// moderator of the room; the room keeps at least one moderator.
class SetPublicRoomModeratorPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    SetPublicRoomModeratorPermissionWatcher(qint64 roomId, qint64 targetUserId, bool isModerator,
                                            qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
    qint64 m_targetUserId;
    bool m_isModerator;
};
