#pragma once

#include "PermissionWatcher.h"
#include "FlatSet.h"

// Adding a user to several public rooms: each room in ascending order as AddUserToPublicRoomPermissionWatcher
// decides it; the first denial is the answer.
class AddUserToPublicRoomsPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    AddUserToPublicRoomsPermissionWatcher(qint64 targetUserId, const FlatSet<qint64>& roomIds, qint64 requesterUserId,
                                          Engine* engine, bool skipUserCheck = false, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_targetUserId;
    FlatSet<qint64> m_roomIds;
    bool m_skipUserCheck;
};
