#pragma once

#include "CreatePublicRoomPermissionWatcher.h"

// Cloning a public room: a member of the room who may create public rooms.
class ClonePublicRoomPermissionWatcher : public CreatePublicRoomPermissionWatcher
{
    Q_OBJECT

public:
    ClonePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
