#pragma once

#include "PermissionWatcher.h"

// Setting one's own archived, pinned and muted flags of a room: any member. Re-evaluates only on the changes
// of its room's memberships and the room's deletion.
class SetRoomPinnedOrArchivedOrMutedPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    SetRoomPinnedOrArchivedOrMutedPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                    QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

protected:
    void onEngineEvent(const EngineEvent& event) override;

private:
    qint64 m_roomId;
};
