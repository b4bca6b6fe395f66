#pragma once

#include "PermissionWatcher.h"

// Creating a public room: the effective right canCreatePublicRoom.
class CreatePublicRoomPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CreatePublicRoomPermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

protected:
    // For a subclass, which evaluates at the end of its own constructor.
    struct WithoutEvaluation
    {
    };
    CreatePublicRoomPermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent, WithoutEvaluation);
};
