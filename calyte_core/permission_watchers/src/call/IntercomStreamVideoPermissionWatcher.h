#pragma once

#include "PermissionWatcher.h"

// Streaming one's camera into a room's intercom: the effective room right canIntercomStreamVideo.
class IntercomStreamVideoPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    IntercomStreamVideoPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                         QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
};
