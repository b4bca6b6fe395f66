#pragma once

#include "PermissionWatcher.h"

// Opening a private room with another user (-1: with nobody named yet): the effective right
// canCreatePrivateRoom. A private room the two already share is no denial: the request opens it again, and the
// room engine never stores a second one.
class CreatePrivateRoomPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CreatePrivateRoomPermissionWatcher(qint64 otherUserId, qint64 requesterUserId, Engine* engine,
                                       QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_otherUserId;
};
