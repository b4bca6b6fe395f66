/*
 * Decides whether the requester may renew the token of one target user. The administrator check
 * comes first, so the user's own right matters only when somebody who is no active administrator
 * targets himself.
 */
#include "CanRenewWebApiAccessTokenPermissionWatcher.h"

#include "Engine.h"
#include "GlobalPermissions.h"

CanRenewWebApiAccessTokenPermissionWatcher::CanRenewWebApiAccessTokenPermissionWatcher(qint64 targetUserId,
                                                                                       qint64 requesterUserId,
                                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
{
    refresh();
}

PermissionWatcher* CanRenewWebApiAccessTokenPermissionWatcher::clone(QObject* parent) const
{
    return new CanRenewWebApiAccessTokenPermissionWatcher(m_targetUserId, requesterUserId(), engine(), parent);
}

Permission CanRenewWebApiAccessTokenPermissionWatcher::determinePermission() const
{
    if (isActiveAdmin())
        return Permission::granted();
    // With target 7 and requester 7 the global right decides; with target 7 and requester 8 the
    // plain denial below applies.
    if (m_targetUserId == requesterUserId())
        return grantedWhen(requesterGlobalPermissions().canRenewWebApiAccessToken());
    return Permission::denied();
}
