/*
 * Decides whether the requester may set the target's password. One fetched requester record serves
 * the administrator check, the null check and the forced change check; the global right is asked
 * for last.
 */
#include "SetUserPasswordPermissionWatcher.h"

#include "Engine.h"

SetUserPasswordPermissionWatcher::SetUserPasswordPermissionWatcher(qint64 targetUserId, qint64 requesterUserId,
                                                                   Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
{
    refresh();
}

PermissionWatcher* SetUserPasswordPermissionWatcher::clone(QObject* parent) const
{
    return new SetUserPasswordPermissionWatcher(m_targetUserId, requesterUserId(), engine(), parent);
}

Permission SetUserPasswordPermissionWatcher::determinePermission() const
{
    const User user = requester();
    if (isActiveAdmin(user))
        return Permission::granted();
    // The null check must stay ahead of the reads of properties and status below. Past this point
    // the target is the requester himself, so his record also describes the target.
    if (m_targetUserId != requesterUserId() || user.isNull())
        return Permission::denied();
    // The forced change is no right of its own account: a user who is not Active has no rights.
    if (user.properties().isUserForcedToChangeItsPassword() && user.status() == UserStatus::Active)
        return Permission::granted();
    return grantedWhen(requesterGlobalPermissions().canChangePassword());
}
