#pragma once

#include "PermissionWatcher.h"

// Adding a user to a public room: its moderator or an active administrator may add anybody, an Active user
// himself where the room allows self-adding. The skip-user-check flag leaves out the test that the target user
// exists.
class AddUserToPublicRoomPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    AddUserToPublicRoomPermissionWatcher(qint64 targetUserId, qint64 roomId, qint64 requesterUserId, Engine* engine,
                                         bool skipUserCheck = false, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_targetUserId;
    qint64 m_roomId;
    bool m_skipUserCheck;
};
