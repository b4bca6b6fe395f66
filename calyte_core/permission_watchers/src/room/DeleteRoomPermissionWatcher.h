#pragma once

#include "PermissionWatcher.h"

// Deleting a room or clearing its history: an active administrator, member or not; either member of a private
// room; a moderator of a public room.
class DeleteRoomPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    DeleteRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
