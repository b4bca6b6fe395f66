#pragma once

#include "PermissionWatcher.h"

// Moderating a public room (its name, rights, self-service flags and picture): an Active member who is the
// room's moderator or an administrator.
class ModeratePublicRoomPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    ModeratePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                        QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
