/*
 * Decides whether the requester may take part in a call in a room. His own listen and talk rights
 * are tested first, then the room is looked up, and only for a private room are the other members'
 * rights tested in the same way through canListenAndTalk().
 */
#include "CanCallPermissionWatcher.h"

#include "Engine.h"
#include "PermissionUtil.h"
#include "RoomPermissions.h"

CanCallPermissionWatcher::CanCallPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                   QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* CanCallPermissionWatcher::clone(QObject* parent) const
{
    return new CanCallPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission CanCallPermissionWatcher::determinePermission() const
{
    if (!canListenAndTalk(requesterRoomPermissions(m_roomId)))
        return Permission::denied();
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::denied();
    if (room.roomType() == RoomType::Private) {
        const UserToRoomRelationSet relations =
            engine()->userToRoomRelationEngine()->userToRoomRelationsByRoomId(m_roomId);
        // One member lacking either right denies the call for the requester too. If no relation
        // but his own exists, the loop finds nothing to object to and the call is granted.
        for (const UserToRoomRelation& relation : relations) {
            // His rights were already tested at the top.
            if (relation.userId() == requesterUserId())
                continue;
            if (!canListenAndTalk(PermissionUtil::finalPersonalRoomPermissions(relation.userId(), m_roomId, engine())))
                return Permission::denied();
        }
    }
    return Permission::granted();
}

bool CanCallPermissionWatcher::canListenAndTalk(const RoomPermissions& permissions)
{
    return permissions.canIntercomListen() == PermissionState::Granted &&
        permissions.canIntercomTalk() == PermissionState::Granted;
}
