#pragma once

#include "PermissionWatcher.h"

// Reading a room's messages and attachment pages: any Active member; administrators are no exception.
class ReadRoomContentPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    ReadRoomContentPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
