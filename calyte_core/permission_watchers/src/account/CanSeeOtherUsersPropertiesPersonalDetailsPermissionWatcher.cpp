/*
 * Maps one global right of the requester to a permission. No target user is involved, so the
 * answer holds for other users' profiles in general, and clone() needs only the requester and
 * engine to repeat it.
 */
#include "CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"

#include "Engine.h"
#include "GlobalPermissions.h"

CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(
    qint64 requesterUserId, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{
    refresh();
}

PermissionWatcher* CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::clone(QObject* parent) const
{
    return new CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(requesterUserId(), engine(), parent);
}

Permission CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::determinePermission() const
{
    return grantedWhen(requesterGlobalPermissions().canSeeOtherUsersPropertiesPersonalDetails());
}
