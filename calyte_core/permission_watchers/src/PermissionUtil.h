#pragma once

#include "GlobalPermissions.h"
#include "RoomPermissions.h"

#include <QtGlobal>

class Engine;

// Resolves the basic, room-specific and personal permission levels into a user's effective
// rights. The results hold only Denied and Granted.
class PermissionUtil
{
public:
    // Nothing for a missing or non-Active user, everything for an active administrator;
    // otherwise the basic global rights overridden by the personal ones.
    static GlobalPermissions finalPersonalGlobalPermissions(qint64 userId, Engine* engine);
    // Nothing for a missing or non-Active user, a missing room or a non-member (administrators
    // too), everything for an administrator member. In a public room the basic rights, then for
    // non-moderators the room's restricting level and the member's personal one; in a private
    // room the basic private-room rights alone.
    static RoomPermissions finalPersonalRoomPermissions(qint64 userId, qint64 roomId, Engine* engine);

    // Inherited becomes Denied, and a denied right denies the rights that depend on it.
    static GlobalPermissions consistentForPermissionWatchers(const GlobalPermissions& permissions);
    static RoomPermissions consistentForPermissionWatchers(const RoomPermissions& permissions);
};
