/*
 * Decides whether the requester may set the target's administrator flag to the wanted value. The
 * checks run from the requester's own standing to the target's record, and the first that fails
 * supplies the reason.
 */
#include "SetUserAdminRolePermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"

SetUserAdminRolePermissionWatcher::SetUserAdminRolePermissionWatcher(qint64 targetUserId, qint64 requesterUserId,
                                                                     bool isAdmin, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
    , m_isAdmin(isAdmin)
{
    refresh();
}

PermissionWatcher* SetUserAdminRolePermissionWatcher::clone(QObject* parent) const
{
    return new SetUserAdminRolePermissionWatcher(m_targetUserId, requesterUserId(), m_isAdmin, engine(), parent);
}

Permission SetUserAdminRolePermissionWatcher::determinePermission() const
{
    if (!isActiveAdmin())
        return Permission::denied();
    // Applies in both directions, so an administrator can't drop his own role either.
    if (m_targetUserId == requesterUserId())
        return Permission::denied(QStringLiteral("You can't enable or disable the admin role for yourself."));
    const User target = engine()->userEngine()->findUserByUserId(m_targetUserId);
    if (target.isNull())
        return Permission::userNotFound(m_targetUserId);
    // A request that would change nothing is denied: with m_isAdmin true, a target who is already
    // an administrator stops here, and an ordinary user passes.
    if (target.isAdmin() == m_isAdmin) {
        return Permission::denied(QStringLiteral("The user already is ") +
                                  (target.isAdmin() ? QString() : QStringLiteral("not")) + QStringLiteral(" admin"));
    }
    return Permission::granted();
}
