/*
 * Settles a whole set of rooms by putting the same target, requester and flag to the single-room
 * watcher, one room at a time. A denial ends the loop and is handed back as it came, so its reason
 * still describes the room that caused it.
 */
#include "AddUserToPublicRoomsPermissionWatcher.h"

#include "AddUserToPublicRoomPermissionWatcher.h"
#include "Engine.h"

AddUserToPublicRoomsPermissionWatcher::AddUserToPublicRoomsPermissionWatcher(qint64 targetUserId,
                                                                             const FlatSet<qint64>& roomIds,
                                                                             qint64 requesterUserId, Engine* engine,
                                                                             bool skipUserCheck, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
    , m_roomIds(roomIds)
    , m_skipUserCheck(skipUserCheck)
{
    refresh();
}

PermissionWatcher* AddUserToPublicRoomsPermissionWatcher::clone(QObject* parent) const
{
    return new AddUserToPublicRoomsPermissionWatcher(m_targetUserId, m_roomIds, requesterUserId(), engine(),
                                                     m_skipUserCheck, parent);
}

Permission AddUserToPublicRoomsPermissionWatcher::determinePermission() const
{
    // With rooms 3, 5 and 9 and a denial for 5, room 9 is not evaluated.
    for (qint64 roomId : m_roomIds) {
        const Permission permission =
            AddUserToPublicRoomPermissionWatcher(m_targetUserId, roomId, requesterUserId(), engine(), m_skipUserCheck)
                .permission();
        if (permission.isDenied())
            return permission;
    }
    // An empty set skips the loop and is granted as well.
    return Permission::granted();
}
