/*
 * Combines two other watchers with checks on the target's own membership. The moderation watcher
 * opens the way for removing others, and the self-removal watcher has the last word when the
 * requester removes himself. Both are built as temporaries, asked once and dropped; their reasons
 * are not passed on.
 */
#include "RemoveUserFromPublicRoomPermissionWatcher.h"

#include "CanUserSelfRemoveFromRoomPermissionWatcher.h"
#include "Engine.h"
#include "EngineError.h"
#include "ModeratePublicRoomPermissionWatcher.h"

RemoveUserFromPublicRoomPermissionWatcher::RemoveUserFromPublicRoomPermissionWatcher(qint64 targetUserId, qint64 roomId,
                                                                                     qint64 requesterUserId,
                                                                                     Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
    , m_roomId(roomId)
{
    refresh();
}

PermissionWatcher* RemoveUserFromPublicRoomPermissionWatcher::clone(QObject* parent) const
{
    return new RemoveUserFromPublicRoomPermissionWatcher(m_targetUserId, m_roomId, requesterUserId(), engine(), parent);
}

Permission RemoveUserFromPublicRoomPermissionWatcher::determinePermission() const
{
    // Requester 7 without moderation rights is stopped for target 8 but goes on for target 7,
    // where the self-removal test below decides.
    if (ModeratePublicRoomPermissionWatcher(m_roomId, requesterUserId(), engine()).permission().isDenied() &&
        m_targetUserId != requesterUserId()) {
        return Permission::denied();
    }
    UserToRoomRelationEngine* relationEngine = engine()->userToRoomRelationEngine();
    const UserToRoomRelation targetRelation =
        relationEngine->findUserToRoomRelationByUserIdAndRoomId(m_targetUserId, m_roomId);
    if (targetRelation.isNull())
        return notMember(m_targetUserId, m_roomId);
    // The target's own flag: a sole moderator may remove an ordinary member.
    if (targetRelation.properties().isModerator() && relationEngine->moderatorUserIdsByRoomId(m_roomId).size() <= 1)
        return Permission::denied(QStringLiteral("Removing last Moderator from Public Room is forbidden"));
    // Applies even to a requester who passed the moderation test. A sole moderator who wants to
    // leave never gets this far, since the last-moderator test has already denied him.
    if (m_targetUserId == requesterUserId() &&
        CanUserSelfRemoveFromRoomPermissionWatcher(m_roomId, requesterUserId(), engine()).permission().isDenied()) {
        return Permission::denied();
    }
    return Permission::granted();
}
