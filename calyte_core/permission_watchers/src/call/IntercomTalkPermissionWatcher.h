#pragma once

#include "PermissionWatcher.h"

// Talking into a room's intercom: the effective room right canIntercomTalk.
class IntercomTalkPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    IntercomTalkPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
