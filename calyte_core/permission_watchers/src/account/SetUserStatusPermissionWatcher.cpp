/*
 * Decides whether the requester may move a target user to a new account status. The requester's
 * standing is checked first, then the target's existence, and last the status change itself, which
 * must pass both the caller's list and the transition rules of UserStatus.
 */
#include "SetUserStatusPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"

SetUserStatusPermissionWatcher::SetUserStatusPermissionWatcher(qint64 targetUserId,
                                                               const QList<UserStatus>& allowedCurrentStatuses,
                                                               const UserStatus& newStatus, qint64 requesterUserId,
                                                               Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
    , m_allowedCurrentStatuses(allowedCurrentStatuses)
    , m_newStatus(newStatus)
{
    refresh();
}

PermissionWatcher* SetUserStatusPermissionWatcher::clone(QObject* parent) const
{
    return new SetUserStatusPermissionWatcher(m_targetUserId, m_allowedCurrentStatuses, m_newStatus, requesterUserId(),
                                              engine(), parent);
}

// Each denial after the first carries its own reason, so the order decides which one is reported
// when several apply.
Permission SetUserStatusPermissionWatcher::determinePermission() const
{
    if (!isActiveAdmin())
        return Permission::denied();
    if (m_targetUserId == requesterUserId())
        return Permission::denied(QStringLiteral("You can't set user status for yourself."));
    const User target = engine()->userEngine()->findUserByUserId(m_targetUserId);
    if (target.isNull())
        return Permission::userNotFound(m_targetUserId);
    const UserStatus currentStatus = target.status();
    // The list narrows the request beyond the general transition rules. If it holds only Active
    // and the target is DeletionInProgress, the request is denied here, whatever the new status;
    // an empty list denies every target.
    if (!m_allowedCurrentStatuses.contains(currentStatus))
        return Permission::denied(QStringLiteral("Wrong current UserStatus: ") + currentStatus.name());
    if (!currentStatus.isTransitionAllowed(m_newStatus.value())) {
        return Permission::denied(QStringLiteral("Wrong user status transition for user ") + target.displayName() +
                                  QStringLiteral(": from ") + currentStatus.name() + QStringLiteral(" to ") +
                                  m_newStatus.name());
    }
    return Permission::granted();
}
