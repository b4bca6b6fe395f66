/*
 * Decides whether the requester may edit the target's profile. The target's record is looked up
 * before any right, because its absence or a running deletion denies everybody, administrators
 * included.
 */
#include "UpdateUserProfilePermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"

UpdateUserProfilePermissionWatcher::UpdateUserProfilePermissionWatcher(qint64 targetUserId, qint64 requesterUserId,
                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
{
    refresh();
}

PermissionWatcher* UpdateUserProfilePermissionWatcher::clone(QObject* parent) const
{
    return new UpdateUserProfilePermissionWatcher(m_targetUserId, requesterUserId(), engine(), parent);
}

Permission UpdateUserProfilePermissionWatcher::determinePermission() const
{
    const User target = engine()->userEngine()->findUserByUserId(m_targetUserId);
    if (target.isNull())
        return Permission::userNotFound(m_targetUserId);
    // Must precede both grants below; moved after them, an administrator could still edit a user
    // being deleted.
    if (target.status() == UserStatus::DeletionInProgress)
        return Permission::denied(QStringLiteral("User deletion is in progress."));
    // When the target is the requester, his record is the target's.
    if (m_targetUserId == requesterUserId() && target.status() == UserStatus::Active)
        return Permission::granted();
    // Also reached by a user targeting himself while not Active, who then gets the plain denial
    // below unless this check grants.
    if (isActiveAdmin())
        return Permission::granted();
    return Permission::denied();
}
