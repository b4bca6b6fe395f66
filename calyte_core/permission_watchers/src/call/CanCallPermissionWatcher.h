#pragma once

#include "PermissionWatcher.h"

// Dialing, accepting and cancelling a call in a room: the requester's canIntercomListen and canIntercomTalk
// there, and in a private room those of every other member too.
class CanCallPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CanCallPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    static bool canListenAndTalk(const RoomPermissions& permissions);

    qint64 m_roomId;
};
