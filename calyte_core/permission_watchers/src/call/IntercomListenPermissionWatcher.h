#pragma once

#include "PermissionWatcher.h"

// Listening to a room's intercom audio: the effective room right canIntercomListen.
class IntercomListenPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    IntercomListenPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
