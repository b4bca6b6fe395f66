/*
 * Turns the requester's global right to create public rooms into a permission. Of the two
 * constructors, the public one evaluates immediately and the protected one leaves that to the
 * subclass.
 */
#include "CreatePublicRoomPermissionWatcher.h"

#include "Engine.h"
#include "GlobalPermissions.h"

CreatePublicRoomPermissionWatcher::CreatePublicRoomPermissionWatcher(qint64 requesterUserId, Engine* engine,
                                                                     QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{
    refresh();
}

// No refresh() here: while this constructor runs, virtual calls can't reach the subclass's
// determinePermission(), and the subclass's fields aren't set yet.
CreatePublicRoomPermissionWatcher::CreatePublicRoomPermissionWatcher(qint64 requesterUserId, Engine* engine,
                                                                     QObject* parent, WithoutEvaluation)
    : PermissionWatcher(requesterUserId, engine, parent)
{
}

PermissionWatcher* CreatePublicRoomPermissionWatcher::clone(QObject* parent) const
{
    return new CreatePublicRoomPermissionWatcher(requesterUserId(), engine(), parent);
}

Permission CreatePublicRoomPermissionWatcher::determinePermission() const
{
    return grantedWhen(requesterGlobalPermissions().canCreatePublicRoom());
}
