/*
 * Derives the permission to search users from two room creation rights, as there is no separate
 * search right consulted here.
 */
#include "SearchUserPermissionWatcher.h"

#include "Engine.h"
#include "GlobalPermissions.h"

SearchUserPermissionWatcher::SearchUserPermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{
    refresh();
}

PermissionWatcher* SearchUserPermissionWatcher::clone(QObject* parent) const
{
    return new SearchUserPermissionWatcher(requesterUserId(), engine(), parent);
}

Permission SearchUserPermissionWatcher::determinePermission() const
{
    const GlobalPermissions permissions = requesterGlobalPermissions();
    // Either right is enough: public denied and private granted still grants. A state other than
    // Granted counts as not held.
    if (permissions.canCreatePublicRoom() == PermissionState::Granted ||
        permissions.canCreatePrivateRoom() == PermissionState::Granted) {
        return Permission::granted();
    }
    return Permission::denied();
}
